#pragma once

// Runs trelvane-cli as a child process and captures what it prints.

#include <array>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct CliResult {
    int status = -1; // exit status, -1 when the program did not exit normally
    std::string out; // all of stdout
    std::string err; // all of stderr
};

inline std::string ShellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

inline std::string ReadWhole(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
            text.append(buf.data(), n);
        std::fclose(f);
    }
    return text;
}

// args are passed to the program one by one, quoted; workdir "" keeps the
// current folder. stderr goes through a temporary file so both streams are
// kept whole.
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& workdir = "")
{
    char errTemplate[] = "/tmp/trelvane-cli-err-XXXXXX";
    const int fd = mkstemp(errTemplate);
    if (fd < 0)
        return CliResult{};
    close(fd);
    const std::string errPath = errTemplate;
    std::string cmd;
    if (!workdir.empty())
        cmd += "cd " + ShellQuote(workdir) + " && ";
    cmd += ShellQuote(TRELVANE_CLI);
    for (const std::string& a : args)
        cmd += " " + ShellQuote(a);
    cmd += " 2>" + ShellQuote(errPath);

    CliResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.out.append(buf.data(), n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = ReadWhole(errPath);
    std::remove(errPath.c_str());
    return r;
}
