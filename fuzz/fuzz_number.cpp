// The writer's number forms on arbitrary doubles: the first 8 bytes are the
// number, the next byte picks the precision. The engineering form fills its
// two five-character columns: zero is nine characters, and a negative
// mantissa that rounds up to the next power of ten ("-10.00") one more.

#include "FuzzSupport.h"

#include "files/SKtextfile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    double number = 0;
    if (size < sizeof number)
        return 0;
    std::memcpy(&number, data, sizeof number);
    SKtextfile file;
    file.m_Precision = size > sizeof number ? static_cast<int8_t>(data[sizeof number]) % 20 : -1;
    const std::string text = file.FormatNumber(number);
    fuzz::Check(!text.empty(), "some text");
    if (file.m_Precision < 0)
        fuzz::Check(text.size() >= 9 && text.size() <= 11, "engineering form width");
    return 0;
}
