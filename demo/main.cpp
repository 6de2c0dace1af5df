// The demo: the client against the stand-in back end in the same process,
// as a terminal program.
//
//   vantrel_demo [--settings FILE] [--home DIR] [--script FILE] [--png-dir DIR] [--pictures DIR] [--size WxH]
//                [--window]
//
// Without --script it reads commands from standard input until quit or the
// end of input; with it, it runs the file's commands unattended.  With
// --window the client is shown in a desktop window and used with the mouse
// and keyboard, in real time, until the window is closed.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

#include "kit/foundation/Environment.h"
#include "demo/DemoShell.h"
#include "demo/ScreenSize.h"
#include "demo/WindowRunner.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vantrel_demo [--settings FILE] [--home DIR] [--script FILE] [--png-dir DIR] [--pictures DIR] [--size WxH] "
                 "[--window]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The process's state; the shell makes a world of its own inside it.
    kit::Environment process;
    client::DemoShell::Options options;
    std::string script;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--window") {
            window = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--settings") options.settingsFile = value;
        else if (arg == "--home") options.home = value;
        else if (arg == "--script") script = value;
        else if (arg == "--png-dir") options.pngDir = value;
        else if (arg == "--pictures") options.picturesDir = value;
        else if (arg == "--size") {
            const auto size = client::parseScreenSize(value);
            if (!size) return usage();
            options.screen = *size;
        } else return usage();
    }

    std::ifstream scriptFile;
    if (!script.empty()) {
        scriptFile.open(script);
        if (!scriptFile) {
            std::fprintf(stderr, "cannot read %s\n", script.c_str());
            return 1;
        }
    }

    // The window opens on the launch screen as the client starts, its clock
    // running from then on.
    if (window && script.empty()) options.realTime = true;
    client::DemoShell shell(options);
    if (!shell.start()) {
        std::fprintf(stderr, "%s\n", shell.error().c_str());
        return 1;
    }
    if (window) {
        if (!script.empty()) return usage();
        client::WindowRunner runner(shell, {});
        if (!runner.open()) {
            std::fprintf(stderr, "vantrel_demo --window: %s\n", runner.error().c_str());
            return 1;
        }
        return runner.run();
    }
    if (!script.empty()) return shell.runScript(scriptFile, std::cout);
    return shell.runInteractive(std::cin, std::cout, isatty(STDIN_FILENO) == 0);
}
