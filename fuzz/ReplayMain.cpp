// Runs a harness without libFuzzer: each file named on the command line, and
// each file in a folder named there, is passed once to the harness. The
// regular tests replay the kept findings (fuzz/regressions) and the corpus
// (fuzz/corpus) this way, with whatever compiler and sanitizers the build
// uses, so a fault the fuzzer found once stays found. A harness reports a
// broken promise by aborting, which fails the test.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

bool Replay(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so the address sanitizer sees a
    // read past its end as libFuzzer's buffer would.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> files;
            for (const fs::directory_entry& entry : fs::directory_iterator(arg, ec))
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                    files.push_back(entry.path());
            if (ec) {
                std::fprintf(stderr, "cannot list %s\n", arg.string().c_str());
                return 1;
            }
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) {
                if (!Replay(file))
                    return 1;
                ++replayed;
            }
        } else if (fs::is_regular_file(arg, ec)) {
            if (!Replay(arg))
                return 1;
            ++replayed;
        } else {
            // A missing folder would make the test pass on nothing.
            std::fprintf(stderr, "no such file or folder: %s\n", arg.string().c_str());
            return 1;
        }
    }
    std::printf("replayed %zu inputs without a fault\n", replayed);
    return 0;
}
