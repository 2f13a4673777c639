#pragma once

// Reads the system's font configuration on a thread of its own while the application object is
// set up, so the first screen does not wait for it on the main thread.
//
//   FontWarmUp fonts;                 // first thing in main
//   QApplication app(argc, argv);
//   fonts.finish();                   // before the first widget measures text

#include <thread>

class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    // Waits for the reading, at most once.
    void finish();

private:
    std::thread _thread;
};
