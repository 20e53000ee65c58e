#include "files/SKtextfile.h"

#include "files/LowerCase.h"
#include "platform/CNumeric.h"

#include <cerrno>
#include <cmath>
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

namespace {

// Bytes fetched from the file at a time; lines may be far longer.
constexpr std::size_t READ_CHUNK = 65536;

// Reads left before FailNthRead's failure on this thread; 0 for none.
thread_local long long t_ReadsBeforeFailure = 0;

// The writer's line end on every platform.
constexpr char LINE_END[] = "\r\n";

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

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Characters that may stand in a name like letters.
bool IsNameMark(char c)
{
    return c == '@' || c == '#' || c == '$' || c == '%' || c == '&';
}

// Would the text, standing alone between separators, read as a number?
// An optional sign or a digit starts one; digits and one full stop go on.
bool ReadsAsNumber(const std::string& text)
{
    if (text.empty() || !(IsDigit(text[0]) || text[0] == '+' || text[0] == '-'))
        return false;
    bool point = false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '.' && !point)
            point = true;
        else if (!IsDigit(text[i]))
            return false;
    }
    return true;
}

// Would the text, standing alone on a line, read as a name, that is a command
// or the name of an assignment? It starts with a letter, a full stop or a
// name mark and goes on with those or digits.
bool ReadsAsName(const std::string& text)
{
    if (text.empty() || IsDigit(text[0]))
        return false;
    for (const char c : text) {
        if (!IsLetter(c) && !IsDigit(c) && !IsNameMark(c) && c != '.')
            return false;
    }
    return true;
}

// A text as written so that the reader gives it back as one text item, as it
// was: bare, or in double quotes when it holds a separator, a comment mark or
// an equals sign, or would read as a number. False for a text no line can
// carry: an empty one (an empty pair of quotes does not read) and one holding
// a double quote or a line feed, for which the syntax has no escape.
bool WrittenText(const std::string& text, std::string& written)
{
    written = text;
    if (text.empty() || text.find_first_of("\"\n") != std::string::npos)
        return false;
    if (text.find_first_of(" \t,;'=") != std::string::npos ||
        text.find("//") != std::string::npos || ReadsAsNumber(text))
        written = '"' + text + '"';
    return true;
}

// The value of a number token. Only the leading sign, digits and single
// point count, so a quoted tail such as 12"e5" or 0"x1A" never turns into an
// exponent or a hexadecimal value; a lone sign (or sign and point) is 0.
double TokenValue(const std::string& token)
{
    std::size_t end = 0;
    if (end < token.size() && (token[end] == '+' || token[end] == '-'))
        ++end;
    bool point = false;
    while (end < token.size()) {
        const char c = token[end];
        if (IsDigit(c)) {
            ++end;
        } else if (c == '.' && !point) {
            point = true;
            ++end;
        } else {
            break;
        }
    }
    const std::string number = token.substr(0, end);
    char* stop = nullptr;
    return StrtodC(number.c_str(), &stop);
}

// The C library sees a path only up to its first NUL byte, so such a path
// would name another file than the one asked for.
bool HoldsNoNul(const std::string& path)
{
    return path.find('\0') == std::string::npos;
}

// Only a regular file is a text file to read: a folder, a device such as
// /dev/zero or a FIFO would hang the reader or feed it without end.
std::FILE* OpenForReading(const std::string& path)
{
    if (!HoldsNoNul(path))
        return nullptr;
#if defined(_WIN32)
    std::FILE* file = _fsopen(path.c_str(), "rb", _SH_DENYNO);
    if (file == nullptr)
        return nullptr;
    struct _stat64 info {};
    if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        return nullptr;
    }
    return file;
#else
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
    // come, before its type can be looked at.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr)
        close(fd);
    return file;
#endif
}

} // namespace

void FailNthRead(long long n)
{
    t_ReadsBeforeFailure = n > 0 ? n : 0;
}

SKtextfile::SKtextfile() = default;

SKtextfile::~SKtextfile()
{
    // A file still open for writing was never finished: it must not take
    // its target's place.
    Discard();
}

bool SKtextfile::OpenRead(const std::string& path)
{
    if (m_ReadOpen || m_WriteOpen)
        return false;
    Reset();
    m_SyntaxError = false;
    m_ReadFailed = false;
    m_ReadFailure.clear();
    m_ReadFailedLine = 0;
    m_LineNumber = 0;
    m_File = OpenForReading(path);
    if (m_File == nullptr)
        return false;
    m_Buffer.resize(READ_CHUNK);
    m_BufferPos = 0;
    m_BufferEnd = 0;
    m_AtFileStart = true;
    m_AtEof = false;
    m_Encoding = Encoding::BYTES;
    m_Carry.clear();
    m_HighSurrogate = 0;
    m_ChunkBytes = 0;
    m_ReadOpen = true;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    m_FileSize = ec ? 0 : static_cast<long long>(size);
    m_BytesFilled = 0;
    return true;
}

bool SKtextfile::Close()
{
    if (!m_ReadOpen && !m_WriteOpen)
        return false;
    bool closed = true;
    if (m_WriteOpen)
        closed = m_Output.Commit();
    else
        std::fclose(m_File);
    m_File = nullptr;
    m_ReadOpen = false;
    m_WriteOpen = false;
    m_Buffer.clear();
    m_Buffer.shrink_to_fit();
    m_BufferPos = 0;
    m_BufferEnd = 0;
    return closed;
}

void SKtextfile::Discard()
{
    if (m_WriteOpen) {
        m_Output.Discard();
        m_WriteOpen = false;
        return;
    }
    Close();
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
    Reset();
    m_SyntaxError = false;
    m_ReadFailed = false;
    m_ReadFailure.clear();
    m_ReadFailedLine = 0;
    m_LineNumber = 0;
    m_BufferPos = 0;
    m_BufferEnd = 0;
    m_AtFileStart = true;
    m_AtEof = false;
    m_BytesFilled = 0;
    m_Encoding = Encoding::BYTES;
    m_Buffer.resize(READ_CHUNK);
    m_Carry.clear();
    m_HighSurrogate = 0;
    m_ChunkBytes = 0;
    return true;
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

void SKtextfile::ClearItems()
{
    m_NumberCount = 0;
    m_TextCount = 0;
    m_ItemCount = 0;
    m_Numbers.clear();
    m_Types.clear();
    m_Texts.clear();
    m_Kind = LINE_COMMENT;
}

void SKtextfile::Reset()
{
    m_Separator = '\t';
    ClearItems();
    m_InData = false;
}

void SKtextfile::AddNumber(double number)
{
    m_Types.push_back(ITEM_NUMBER);
    m_Numbers.push_back(number);
    m_Texts.emplace_back();
    ++m_NumberCount;
    ++m_ItemCount;
}

void SKtextfile::AddText(const std::string& text)
{
    m_Types.push_back(ITEM_TEXT);
    m_Numbers.push_back(0.0);
    m_Texts.push_back(text);
    ++m_TextCount;
    ++m_ItemCount;
}

bool SKtextfile::NextLine()
{
    m_SyntaxError = false;
    for (;;) {
        if (!ReadRawLine(m_Line))
            return false;
        ClearItems();
        if (m_Line.empty())
            continue;

        std::string token;
        bool number = false; // the token is a number candidate
        bool point = false;  // ... and already holds its decimal point
        bool text = false;   // the token is text
        bool quoted = false; // inside double quotes
        // Switched at the start of every name-like token, so it is on after
        // an odd number of names: "a = 1" and "a b c = 1" assign, "a b = 1"
        // does not.
        bool name = false;
        bool equals = false;
        bool syntaxError = false;
        bool commentOnly = false;

        auto endToken = [&] {
            if (number)
                AddNumber(TokenValue(token));
            if (text)
                AddText(token);
            token.clear();
            number = false;
            point = false;
            text = false;
        };

        const std::size_t length = m_Line.size();
        for (std::size_t i = 0; i < length && !syntaxError; ++i) {
            const char c = m_Line[i];
            if (c == '"') {
                if (quoted) {
                    quoted = false;
                    if (!text)
                        syntaxError = true;
                    else
                        endToken();
                } else {
                    quoted = true;
                }
            } else if (quoted) {
                token += c;
                text = true;
            } else if (c == '\'' || c == ';' || (c == '/' && i + 1 < length && m_Line[i + 1] == '/')) {
                endToken();
                commentOnly = m_ItemCount == 0;
                break;
            } else if (c == ' ' || c == '\t' || c == ',') {
                endToken();
            } else if (c == '=') {
                if (!name) {
                    syntaxError = true;
                } else {
                    equals = true;
                    name = false;
                    endToken();
                }
            } else if (c == '.') {
                if (number) {
                    if (point) {
                        number = false;
                        point = false;
                        text = true;
                    } else {
                        point = true;
                    }
                } else if (!text) {
                    name = !name;
                    text = true;
                }
                token += c;
            } else if (IsLetter(c) || IsNameMark(c)) {
                if (number) {
                    number = false;
                    text = true;
                } else if (!text) {
                    name = !name;
                    text = true;
                }
                token += c;
            } else if (c == '+' || c == '-') {
                if (number) {
                    number = false;
                    text = true;
                } else if (!text) {
                    number = true;
                }
                name = false;
                token += c;
            } else if (IsDigit(c)) {
                if (!number && !text)
                    number = true;
                token += c;
            } else {
                number = false;
                text = true;
                name = false;
                token += c;
            }
        }

        if (syntaxError) {
            ClearItems();
            m_SyntaxError = true;
            return false;
        }
        if (commentOnly)
            continue;
        endToken();

        if (m_ItemCount == 0) {
            m_Kind = LINE_COMMENT;
            return true;
        }
        if (equals) {
            if (m_InData) {
                ClearItems();
                m_SyntaxError = true;
                return false;
            }
            m_Kind = LINE_ASSIGNMENT;
            return true;
        }
        if (name && m_ItemCount == 1) {
            const std::string keyword = LowerCase(m_Texts[0]);
            if (!m_InData) {
                if (keyword == "data") {
                    m_InData = true;
                    continue;
                }
                if (keyword == "dataends")
                    continue;
                m_Kind = LINE_COMMAND;
                return true;
            }
            if (keyword == "dataends") {
                m_InData = false;
                continue;
            }
        }
        if (m_NumberCount == 0 && m_TextCount > 0 && !m_InData) {
            m_Kind = LINE_FIELDNAMES;
            return true;
        }
        m_Kind = LINE_DATA;
        return true;
    }
}

bool SKtextfile::OpenWrite(const std::string& path)
{
    if (m_ReadOpen || m_WriteOpen)
        return false;
    Reset();
    if (!HoldsNoNul(path) || !m_Output.Open(path))
        return false;
    m_WriteOpen = true;
    return true;
}

bool SKtextfile::WriteLine(const std::string& text)
{
    if (!m_WriteOpen)
        return false;
    m_Kind = LINE_COMMENT;
    m_Line = text;
    // Every line end on disk is CR LF: a line feed the text carries (at its
    // end or inside it) is written as one, never doubled.
    std::string& out = m_Written;
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    if (out.size() < 2 || out.compare(out.size() - 2, 2, LINE_END) != 0)
        out += LINE_END;
    // Buffered: nothing is seen of the file before Close puts it in place,
    // and a full disk shows at the latest there.
    if (!m_Output.Write(out)) {
        m_WriteOpen = false;
        return false;
    }
    return true;
}

bool SKtextfile::WriteItems()
{
    if (m_ItemCount == 0)
        return true;
    m_Line.clear();
    m_InData = false;

    // Texts go out so that the reader gives each back as one text item, as
    // it was: in double quotes when it holds a separator, a comment mark or
    // an equals sign, or would read as a number. A text no line can carry
    // makes the line not fit.
    bool carried = true;
    auto itemText = [&](int i) {
        if (m_Types[i] == ITEM_NUMBER)
            return FormatNumber(m_Numbers[i]);
        std::string text;
        carried = WrittenText(m_Texts[i], text) && carried;
        return text;
    };
    const bool firstIsText = m_Types[0] == ITEM_TEXT;
    bool fits = true;
    bool allTexts = m_TextCount == m_ItemCount;
    std::string& line = m_Assembled;
    line.clear();

    switch (m_Kind) {
    case LINE_COMMENT:
        fits = firstIsText;
        if (fits)
            line = "; " + m_Texts[0];
        break;
    case LINE_ASSIGNMENT:
        fits = firstIsText && IsName(m_Texts[0]);
        if (fits) {
            m_Separator = ' ';
            line = m_Texts[0];
            line += m_Separator;
            line += '=';
            for (int i = 1; i < m_ItemCount; ++i) {
                line += m_Separator;
                line += itemText(i);
            }
        }
        break;
    case LINE_COMMAND:
        fits = m_ItemCount == 1 && firstIsText && IsName(m_Texts[0]);
        if (fits)
            line = m_Texts[0];
        break;
    case LINE_FIELDNAMES:
        fits = allTexts;
        if (fits) {
            for (int i = 0; i < m_ItemCount; ++i) {
                if (i > 0)
                    line += m_Separator;
                line += itemText(i);
            }
            // A lone unquoted name would read back as a command.
            if (ReadsAsName(m_Texts[0]))
                line.insert(0, 1, '"').insert(m_Texts[0].size() + 1, 1, '"');
        }
        break;
    case LINE_DATA:
        for (int i = 0; i < m_ItemCount; ++i) {
            if (i > 0)
                line += m_Separator;
            line += itemText(i);
        }
        // Within the data section a lone "dataends" would close it.
        if (m_ItemCount == 1 && firstIsText && ReadsAsName(m_Texts[0]) &&
            LowerCase(m_Texts[0]) == "dataends")
            line = '"' + line + '"';
        if (allTexts && carried)
            WriteLine("data"); // texts alone would read back as field names
        break;
    default:
        fits = false;
        break;
    }

    Reset();
    if (!fits || !carried)
        return false;
    return WriteLine(line);
}

std::string SKtextfile::FormatNumber(double number) const
{
    if (m_Precision == 0)
        return FormatC("%lf", number);
    if (m_Precision > 0)
        return FormatC("%.*g", m_Precision, number);

    // Engineering form: a mantissa below 1000 and a power of ten that is a
    // multiple of 3, in two columns of five characters.
    if (std::isnan(number))
        return FormatC("%5s%-5s", "nan", "");
    if (std::isinf(number))
        return FormatC("%5s%-5s", number < 0 ? "-inf" : "inf", "");
    const double magnitude = std::fabs(number);
    if (magnitude == 0.0)
        return "    0    ";
    const double exponent = 3.0 * std::floor(std::log10(magnitude) / 3.0);
    double mantissa;
    if (exponent >= -300.0) {
        mantissa = magnitude / std::pow(10.0, exponent);
    } else {
        // 10^exponent itself would underflow for the smallest numbers.
        const double half = std::floor(exponent / 2.0);
        mantissa = magnitude / std::pow(10.0, half) / std::pow(10.0, exponent - half);
    }
    const double signedMantissa = number < 0 ? -mantissa : mantissa;
    std::string mantissaText;
    if (mantissa < 10.0)
        mantissaText = FormatC("%5.2lf", signedMantissa);
    else if (mantissa < 100.0)
        mantissaText = FormatC("%5.1lf", signedMantissa);
    else
        mantissaText = FormatC("%5.0lf", signedMantissa);
    const std::string exponentText =
        exponent != 0.0 ? FormatC("e%d", static_cast<int>(exponent)) : std::string();
    return FormatC("%5s%-5s", mantissaText.c_str(), exponentText.c_str());
}

bool SKtextfile::IsLoneNumber(int index) const
{
    const auto at = [this](int i) { return static_cast<std::size_t>(i); };
    if (index < 0 || index >= m_ItemCount || m_Types[at(index)] != ITEM_NUMBER)
        return false;
    return index + 1 >= m_ItemCount || m_Types[at(index + 1)] != ITEM_NUMBER;
}

bool SKtextfile::IsName(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            return false;
        if (IsLetter(c) || IsNameMark(c))
            continue;
        if (IsDigit(c) && i > 0)
            continue;
        return false;
    }
    return true;
}

bool SKtextfile::IsQuoted(const std::string& text)
{
    return !text.empty() && text.front() == '"' && text.back() == '"';
}

void SKtextfile::Quote(std::string& text)
{
    if (!IsQuoted(text))
        text = '"' + text + '"';
}
