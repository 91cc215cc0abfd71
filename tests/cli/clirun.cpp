/*
 * Runs the GVT_CLI program with the given arguments, waits for it to end and returns its exit
 * status and output. Both streams go to files in the scratch directory, so large output cannot
 * fill a pipe and stall the child.
 */
#include "cli/clirun.h"

#include "testsupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace gvt::test {

CliRun runCli(const std::vector<std::string>& args, const std::filesystem::path& scratch)
{
    const std::string outPath = (scratch / "stdout").string(), errPath = (scratch / "stderr").string();
    std::vector<std::string> all{GVT_CLI};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of `all`, which must not change until the spawn; the
    // list ends with a null.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    CliRun run;
    if (posix_spawn(&pid, GVT_CLI, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // A child ended by a signal leaves run.status at its initial value.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

} // namespace gvt::test
