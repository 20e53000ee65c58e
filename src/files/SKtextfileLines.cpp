#include "files/SKtextfile.h"

#include "files/TextSyntax.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Physical lines: opening a file to read, its bytes and their encoding, and
// the lines they hold, each without its line end.

namespace {

// Bytes fetched from the file at a time; lines may be far longer.
constexpr std::size_t READ_CHUNK = 65536;

// Reads left before FailNthRead's failure on this thread; 0 for none.
thread_local long long t_ReadsBeforeFailure = 0;

// What a UTF-16 code unit that forms no character reads as.
constexpr unsigned REPLACEMENT_CHARACTER = 0xFFFD;

// A UTF-16 byte-order mark, little or big endian, at the start of these
// bytes. FF FE 00 00 is the UTF-32 mark instead, and such a file stays bytes.
bool IsUtf16Mark(const char* bytes, std::size_t count)
{
    if (count < 2)
        return false;
    const bool little = bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const bool big = bytes[0] == '\xFE' && bytes[1] == '\xFF';
    return big || (little && !(count >= 4 && bytes[2] == '\0' && bytes[3] == '\0'));
}

void AppendUtf8(std::string& text, unsigned code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Why a file that opened is no file to read; empty for a regular file.
std::string KindRefused(unsigned mode)
{
#if defined(_WIN32)
    const unsigned kind = mode & _S_IFMT;
    if (kind == _S_IFREG)
        return std::string();
    if (kind == _S_IFDIR)
        return "a folder, not a file";
    if (kind == _S_IFCHR)
        return "a device, not a file";
#ifdef _S_IFIFO
    if (kind == _S_IFIFO)
        return "a FIFO, not a file";
#endif
#else
    if (S_ISREG(mode))
        return std::string();
    if (S_ISDIR(mode))
        return "a folder, not a file";
    if (S_ISFIFO(mode))
        return "a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a file";
    if (S_ISSOCK(mode))
        return "a socket, not a file";
#endif
    return "not a regular file";
}

// Why the system refused to open a file; empty when it is simply not there,
// which the open message says by itself.
std::string OpenErrorText(int error)
{
    return error == ENOENT || error == 0 ? std::string() : std::strerror(error);
}

// Only a regular file is a text file to read: a folder, a device such as
// /dev/zero or a FIFO would hang the reader or feed it without end. why:
// the reason when it is refused, as OpenErrorText and KindRefused give it.
std::FILE* OpenForReading(const std::string& path, std::string& why)
{
    why.clear();
    if (!textsyntax::HoldsNoNul(path))
        return nullptr;
#if defined(_WIN32)
    std::FILE* file = _fsopen(path.c_str(), "rb", _SH_DENYNO);
    if (file == nullptr) {
        why = OpenErrorText(errno);
        return nullptr;
    }
    struct _stat64 info {};
    if (_fstat64(_fileno(file), &info) != 0) {
        why = OpenErrorText(errno);
        std::fclose(file);
        return nullptr;
    }
    why = KindRefused(info.st_mode);
    if (!why.empty()) {
        std::fclose(file);
        return nullptr;
    }
    return file;
#else
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
    // come, before its type can be looked at.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = OpenErrorText(errno);
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        why = OpenErrorText(errno);
        close(fd);
        return nullptr;
    }
    why = KindRefused(info.st_mode);
    const int flags = fcntl(fd, F_GETFL);
    if (!why.empty() || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        if (why.empty())
            why = OpenErrorText(errno);
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        why = OpenErrorText(errno);
        close(fd);
    }
    return file;
#endif
}

} // namespace

void FailNthRead(long long n)
{
    t_ReadsBeforeFailure = n > 0 ? n : 0;
}

bool SKtextfile::OpenRead(const std::string& path)
{
    if (m_ReadOpen || m_WriteOpen)
        return false;
    StartReading();
    m_File = OpenForReading(path, m_ReadFailure);
    if (m_File == nullptr)
        return false;
    m_ReadOpen = true;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    m_FileSize = ec ? 0 : static_cast<long long>(size);
    return true;
}

double SKtextfile::ShareRead() const
{
    if (!m_ReadOpen || m_FileSize <= 0)
        return 0.0;
    long long consumed = m_BytesFilled - static_cast<long long>(m_BufferEnd - m_BufferPos);
    if (m_Encoding != Encoding::BYTES && m_BufferEnd > 0) {
        // Decoded text is not as long as the bytes it came from: the part of
        // the chunk still unread is counted by its share of the text.
        const double unread = static_cast<double>(m_BufferEnd - m_BufferPos) / m_BufferEnd;
        consumed = m_BytesFilled - static_cast<long long>(unread * m_ChunkBytes);
    }
    // A file that grew while open may have more read than its size at opening.
    return consumed >= m_FileSize ? 1.0 : static_cast<double>(consumed) / m_FileSize;
}

bool SKtextfile::Rewind()
{
    if (!m_ReadOpen)
        return false;
    if (std::fseek(m_File, 0, SEEK_SET) != 0) {
        Close();
        return false;
    }
    std::clearerr(m_File);
    StartReading();
    return true;
}

void SKtextfile::StartReading()
{
    Reset();
    m_SyntaxError = false;
    m_ReadFailed = false;
    m_ReadFailure.clear();
    m_ReadFailedLine = 0;
    m_LineNumber = 0;
    m_Buffer.resize(READ_CHUNK);
    m_BufferPos = 0;
    m_BufferEnd = 0;
    m_AtFileStart = true;
    m_AtEof = false;
    m_BytesFilled = 0;
    m_Encoding = Encoding::BYTES;
    m_Carry.clear();
    m_HighSurrogate = 0;
    m_ChunkBytes = 0;
}

void SKtextfile::StopReading(const std::string& why)
{
    m_ReadFailed = true;
    m_ReadFailure = why;
    Close();
}

std::size_t SKtextfile::ReadBytes(char* data, std::size_t size, bool& failed)
{
    failed = false;
    if (t_ReadsBeforeFailure > 0 && --t_ReadsBeforeFailure == 0) {
        StopReading(std::strerror(EIO));
        failed = true;
        return 0;
    }
    errno = 0;
    const std::size_t got = std::fread(data, 1, size, m_File);
    if (got < size && std::ferror(m_File)) {
        const int error = errno;
        StopReading(error != 0 ? std::strerror(error) : std::strerror(EIO));
        failed = true;
        return 0;
    }
    return got;
}

bool SKtextfile::FillBuffer()
{
    if (m_AtEof)
        return false;
    if (m_Encoding != Encoding::BYTES)
        return FillFromUtf16();
    bool failed = false;
    const std::size_t got = ReadBytes(m_Buffer.data(), m_Buffer.size(), failed);
    if (failed)
        return false;
    if (got < m_Buffer.size())
        m_AtEof = true;
    m_BufferPos = 0;
    m_BufferEnd = got;
    m_BytesFilled += static_cast<long long>(got);
    m_ChunkBytes = got;
    if (m_AtFileStart) {
        m_AtFileStart = false;
        if (got >= 3 && std::memcmp(m_Buffer.data(), "\xEF\xBB\xBF", 3) == 0) {
            m_BufferPos = 3;
        } else if (IsUtf16Mark(m_Buffer.data(), got)) {
            m_Encoding = m_Buffer[0] == '\xFF' ? Encoding::UTF16_LE : Encoding::UTF16_BE;
            const std::vector<char> first(m_Buffer.begin() + 2, m_Buffer.begin() + got);
            DecodeUtf16(first.data(), first.size(), m_AtEof);
            if (m_BufferPos == m_BufferEnd)
                return FillFromUtf16();
        }
    }
    return m_BufferPos < m_BufferEnd;
}

bool SKtextfile::FillFromUtf16()
{
    m_Raw.resize(READ_CHUNK);
    while (!m_AtEof) {
        bool failed = false;
        const std::size_t got = ReadBytes(m_Raw.data(), m_Raw.size(), failed);
        if (failed)
            return false;
        if (got < m_Raw.size())
            m_AtEof = true;
        m_BytesFilled += static_cast<long long>(got);
        m_ChunkBytes = got;
        DecodeUtf16(m_Raw.data(), got, m_AtEof);
        if (m_BufferPos < m_BufferEnd)
            return true;
    }
    return false;
}

void SKtextfile::DecodeUtf16(const char* bytes, std::size_t count, bool atEnd)
{
    std::string raw = m_Carry;
    raw.append(bytes, count);
    std::string text;
    text.reserve(raw.size() * 3 / 2 + 4);
    const bool little = m_Encoding == Encoding::UTF16_LE;
    std::size_t i = 0;
    for (; i + 1 < raw.size(); i += 2) {
        const unsigned first = static_cast<unsigned char>(raw[i]);
        const unsigned second = static_cast<unsigned char>(raw[i + 1]);
        const unsigned unit = little ? first | second << 8 : first << 8 | second;
        if (m_HighSurrogate != 0) {
            const unsigned high = m_HighSurrogate;
            m_HighSurrogate = 0;
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                AppendUtf8(text, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
                continue;
            }
            AppendUtf8(text, REPLACEMENT_CHARACTER);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            m_HighSurrogate = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            AppendUtf8(text, REPLACEMENT_CHARACTER);
        else
            AppendUtf8(text, unit);
    }
    m_Carry.assign(raw, i, std::string::npos);
    if (atEnd && (m_HighSurrogate != 0 || !m_Carry.empty())) {
        AppendUtf8(text, REPLACEMENT_CHARACTER);
        m_HighSurrogate = 0;
        m_Carry.clear();
    }
    if (m_Buffer.size() < text.size())
        m_Buffer.resize(text.size());
    std::memcpy(m_Buffer.data(), text.data(), text.size());
    m_BufferPos = 0;
    m_BufferEnd = text.size();
}

bool SKtextfile::ReadRawLine(std::string& line)
{
    if (!m_ReadOpen)
        return false;
    line.clear();
    bool readAny = false;
    for (;;) {
        if (m_BufferPos == m_BufferEnd && !FillBuffer()) {
            if (!m_ReadOpen)
                return false; // read failure: the file has been closed
            break;            // end of file
        }
        readAny = true;
        const char* start = m_Buffer.data() + m_BufferPos;
        const std::size_t available = m_BufferEnd - m_BufferPos;
        const void* newline = std::memchr(start, '\n', available);
        const std::size_t length =
            newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - start)
                               : available;
        // Measured before it is kept, so the part past the limit is never
        // held; one byte over may be the CR of a CR LF, judged at the end.
        if (line.size() + length > MAX_LINE_BYTES + 1)
            return RefuseLongLine(line);
        if (newline != nullptr) {
            line.append(start, length);
            m_BufferPos += length + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() > MAX_LINE_BYTES)
                return RefuseLongLine(line);
            ++m_LineNumber;
            return true;
        }
        line.append(start, available);
        m_BufferPos = m_BufferEnd;
    }
    if (!readAny)
        return false;
    // The last line has no line feed; a carriage return left from a cut
    // CR LF is still not part of it.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > MAX_LINE_BYTES)
        return RefuseLongLine(line);
    ++m_LineNumber;
    return true;
}

bool SKtextfile::RefuseLongLine(std::string& line)
{
    ++m_LineNumber; // the line refused
    line.clear();
    line.shrink_to_fit();
    m_ReadFailedLine = m_LineNumber;
    StopReading("line longer than " + std::to_string(MAX_LINE_BYTES) + " bytes");
    return false;
}
