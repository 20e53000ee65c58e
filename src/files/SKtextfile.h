#pragma once

#include "files/ReplacingFile.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Line kinds, the values of SKtextfile::m_Kind. They are also members of
// SKtextfile, so derived classes may name them without qualification and
// other code may write SKtextfile::LINE_DATA.
inline constexpr int LINE_COMMENT = 0;    // separators only (read) / "; text" (written)
inline constexpr int LINE_ASSIGNMENT = 1; // name = values
inline constexpr int LINE_COMMAND = 2;    // a single name on its own line
inline constexpr int LINE_FIELDNAMES = 3; // texts only, outside a data section
inline constexpr int LINE_DATA = 4;       // anything else, and every line in a data section

// Item types, the values of SKtextfile::m_Types.
inline constexpr int ITEM_NUMBER = 5;
inline constexpr int ITEM_TEXT = 6;

// The one line syntax of every file Trelvane reads or writes.
//
// Reading: OpenRead, then NextLine until it returns false; after each true
// the line's kind is in m_Kind and its items in the three parallel arrays
// (item i is m_Types[i], m_Numbers[i], m_Texts[i]; a number item has an empty
// text, a text item the number 0.0). False means the end of the file or a
// syntax error, told apart by m_SyntaxError; after a syntax error the file
// stays open and the next call carries on with the following line. A loader
// must not take a syntax error for the end of its file: the lines after it
// would be lost without a word.
//
// Writing: OpenWrite; per line Reset, set m_Kind, AddNumber/AddText,
// WriteItems (or WriteLine with a ready text); Close. Every line written ends
// with CR LF, whatever the platform, because the files move between machines.
// The lines go to a temporary file that takes the target's place only at
// Close (see ReplacingFile): until then, and whenever writing fails or is
// given up with Discard, the target keeps its old content.
//
// Lines read may end with LF or CR LF and hold at most MAX_LINE_BYTES; a UTF-8
// byte-order mark at the very start of a file is skipped. A file that starts
// with a UTF-16 byte-order mark (little or big endian, as Windows editors
// save "Unicode") is read as its text, in UTF-8 as a UTF-8 file would give
// it; a code unit that does not form a character reads as U+FFFD. Anything
// else is bytes: NUL or 0x1A inside a line is an ordinary character.
class SKtextfile {
public:
    static constexpr int LINE_COMMENT = ::LINE_COMMENT;
    static constexpr int LINE_ASSIGNMENT = ::LINE_ASSIGNMENT;
    static constexpr int LINE_COMMAND = ::LINE_COMMAND;
    static constexpr int LINE_FIELDNAMES = ::LINE_FIELDNAMES;
    static constexpr int LINE_DATA = ::LINE_DATA;
    static constexpr int ITEM_NUMBER = ::ITEM_NUMBER;
    static constexpr int ITEM_TEXT = ::ITEM_TEXT;
    // No file of this program comes near it; a longer line is refused rather
    // than read into memory, however long it goes on.
    static constexpr std::size_t MAX_LINE_BYTES = 65536;

    SKtextfile();
    virtual ~SKtextfile();
    SKtextfile(const SKtextfile&) = delete;
    SKtextfile& operator=(const SKtextfile&) = delete;

    // --- reading ---
    // False at once while a file is open; otherwise Reset and open.
    bool OpenRead(const std::string& path);
    // False when nothing is open. A file written through this object takes
    // its target's place here; false, with the target as it was, when it
    // could not be completed on disk. The file is closed in every case.
    bool Close();
    // Gives up a file open for writing: closed, its target as it was. A file
    // open for reading is closed as by Close.
    void Discard();
    // Closes the file written through `main` together with `companion`: the
    // companion's new content when it is open for writing, else the removal
    // of the file it last wrote to (see ReplacingFile::CommitTogether).
    // Both are closed; false when any step failed, both targets then as they
    // were and `failed` the one whose WriteFailure says why.
    static bool CloseTogether(SKtextfile& main, SKtextfile* companion, SKtextfile*& failed);
    // Back to the start of the file open for reading, as just after
    // OpenRead, so a reader can check a whole file before it uses any of
    // it. False, with the file closed, when the file cannot be read again
    // from its start.
    bool Rewind();
    // One physical line without its line end; false at the end of the file
    // or when not open for reading. A read failure, and a line longer than
    // MAX_LINE_BYTES, close the file and set m_ReadFailed. Each line read is
    // counted in m_LineNumber.
    bool ReadRawLine(std::string& line);
    // The next reportable line, tokenized and classified (see above). Sets
    // m_SyntaxError, and m_LineNumber to the line reported or rejected.
    bool NextLine();
    // The part of the file open for reading that has been read, 0 .. 1, for
    // a progress display; 0 when nothing is open or the size is unknown.
    double ShareRead() const;
    // Separator to tab, kind to LINE_COMMENT, items cleared, data section
    // closed. Leaves the file and m_Line alone.
    void Reset();
    void AddNumber(double number);
    void AddText(const std::string& text);

    // --- writing ---
    // False at once while a file is open; otherwise Reset and start the new
    // content of the file, which replaces it at Close. False as well where
    // no new file can be made beside it, and for a folder, a device or a
    // write-protected file.
    bool OpenWrite(const std::string& path);
    // Why the last OpenWrite or Close of a written file failed, as the
    // system says it ("File name too long"); empty when it gave no reason.
    std::string WriteFailure() const { return m_Output.ErrorText(); }
    // Writes text as one line (CR LF added; a trailing line feed in text is
    // not doubled). A write failure discards the file and gives false.
    bool WriteLine(const std::string& text);
    // Writes the current items as one line of kind m_Kind, so that the
    // reader gives back the same kind and items: a text that holds a
    // separator, a comment mark or an equals sign, or would read as a number
    // or close a data section, is written in double quotes. True when there
    // were no items (nothing written) or the line was written; false when the
    // items do not fit the kind, a text cannot be carried by any line (an
    // empty text, one holding a double quote or a line feed) or the write
    // failed. Clears the items.
    bool WriteItems();
    // The number as text: m_Precision 0 "%lf", > 0 "%.*g" with that many
    // digits, < 0 the engineering form (mantissa in 5 columns, exponent a
    // multiple of 3 left-aligned in 5: " 12.3e-3  ").
    std::string FormatNumber(double number) const;
    // True when item `index` of the current line is a number that another
    // number does not follow directly. The comma separates items, so a value
    // typed with a decimal comma ("12,7") reads as two numbers, and the first
    // alone would be a wrong value; a text after it ("250 m") is a note.
    bool IsLoneNumber(int index) const;
    // May the text stand unquoted as an assignment name or a command?
    static bool IsName(const std::string& text);
    static bool IsQuoted(const std::string& text);
    static void Quote(std::string& text);

    // Fields, read and set directly by the file classes and their callers.
    int m_Precision = 0;     // number form when writing, see FormatNumber
    bool m_InData = false;   // a data section is open
    char m_Separator = '\t'; // written between items
    std::string m_Line;      // last physical line read, or the line written
    // True after NextLine returned false for a line it rejected; false after
    // every other NextLine, at the end of the file and after OpenRead.
    bool m_SyntaxError = false;
    // True after reading stopped short of the end of the file: the disk
    // failed to give its bytes, or a line ran past MAX_LINE_BYTES. The file
    // is closed then, and NextLine and ReadRawLine have returned false as at
    // the end; a loader must not take this for the end, or it would work on
    // with part of the file. m_ReadFailure says why, m_ReadFailedLine
    // where: the line refused, 0 when the disk failed (somewhere after line
    // m_LineNumber). False after OpenRead. After an OpenRead that failed,
    // m_ReadFailure says why the system refused the file ("Permission
    // denied", "a FIFO, not a file"), and is empty when the file is simply
    // not there.
    bool m_ReadFailed = false;
    std::string m_ReadFailure;
    long long m_ReadFailedLine = 0;
    // Number of the last physical line read from the open file, 1 for the
    // first; blank and comment lines count. 0 after OpenRead.
    long long m_LineNumber = 0;
    bool m_WriteOpen = false;
    bool m_ReadOpen = false;
    int m_NumberCount = 0; // items of type ITEM_NUMBER in the current line
    int m_TextCount = 0;   // items of type ITEM_TEXT in the current line
    int m_ItemCount = 0;   // m_NumberCount + m_TextCount
    int m_Kind = LINE_COMMENT;
    std::vector<double> m_Numbers;
    std::vector<int> m_Types;
    std::vector<std::string> m_Texts;

private:
    // How the bytes of the file open for reading stand for its text.
    enum class Encoding { BYTES, UTF16_LE, UTF16_BE };

    // What TokenizeLine found in m_Line beside its items.
    struct LineTokens {
        bool syntaxError = false; // a stray double quote or equals sign
        bool commentOnly = false; // separators, then a comment mark
        bool equals = false;      // an equals sign after a name
        bool name = false;        // an odd number of name-like tokens
    };
    // Splits m_Line into items (AddNumber, AddText) by the line syntax; what
    // kind of line they make is for NextLine to say.
    LineTokens TokenizeLine();
    void ClearItems();
    bool FillBuffer();
    // Reads up to `size` bytes as fread does; a failure (or the one made by
    // FailNthRead) closes the file and records why.
    std::size_t ReadBytes(char* data, std::size_t size, bool& failed);
    // Stops reading with m_ReadFailed and the reason; the file is closed.
    void StopReading(const std::string& why);
    // Every reading state as at the first byte of a file: no items, no line
    // read, no failure, an empty buffer, the encoding not yet seen.
    void StartReading();
    // Stops reading at a line over MAX_LINE_BYTES, counted as read; false.
    bool RefuseLongLine(std::string& line);
    // Reads on in a UTF-16 file until some text is decoded into the buffer;
    // false at its end or after a read failure (file closed).
    bool FillFromUtf16();
    // Decodes UTF-16 bytes into the buffer as UTF-8, keeping a byte or a
    // high surrogate cut off by the end of the chunk for the next one; at
    // the end of the file such a remainder reads as U+FFFD.
    void DecodeUtf16(const char* bytes, std::size_t count, bool atEnd);

    std::FILE* m_File = nullptr; // the file read
    ReplacingFile m_Output;      // the file written
    // Read buffer: bytes m_BufferPos .. m_BufferEnd - 1 are not yet consumed.
    std::vector<char> m_Buffer;
    std::size_t m_BufferPos = 0;
    std::size_t m_BufferEnd = 0;
    bool m_AtFileStart = false; // nothing read yet: a byte-order mark may follow
    bool m_AtEof = false;
    long long m_FileSize = 0;    // bytes, of the file open for reading; 0 unknown
    long long m_BytesFilled = 0; // bytes of it read into the buffer so far
    Encoding m_Encoding = Encoding::BYTES;
    std::vector<char> m_Raw;      // a UTF-16 chunk as read from the file
    std::string m_Carry;          // a byte left over from the last chunk
    unsigned m_HighSurrogate = 0; // a high surrogate waiting for its pair; 0 none
    std::size_t m_ChunkBytes = 0; // file bytes behind what the buffer holds
    // A line being written, as assembled from the items and as it goes to
    // the file: kept from line to line, so that writing a line allocates
    // nothing once they have grown to the longest line.
    std::string m_Assembled;
    std::string m_Written;
};

// Makes the n-th read from a file (counted from this call, 1 for the next)
// fail as a disk fault would, on the calling thread only; 0 turns it off.
// For tests and fuzzing, which cannot make a real disk fail on cue.
void FailNthRead(long long n);
