#pragma once

#include <future>
#include <thread>

// Starts the font system on a thread of its own while the program makes
// its application object and first window: fontconfig reads its setup and
// the caches of every font folder (begun before the application object,
// which that does not need), then, once the application object stands, Qt
// lists the installed families. Both are shared by every thread, and the
// first text the window measures would otherwise wait for them. Only
// that: what Qt loads for one font it loads under the font system's one
// lock, and for the thread that asks, so the window's thread would wait
// for work it cannot use.
class TFontSystemWarmup {
public:
    TFontSystemWarmup();
    ~TFontSystemWarmup() { Finish(); }
    TFontSystemWarmup(const TFontSystemWarmup &) = delete;
    TFontSystemWarmup &operator=(const TFontSystemWarmup &) = delete;

    // The application object stands: Qt's part may start. Once only.
    void ApplicationMade();
    // Waits for the thread to end; if the application object was not
    // announced, the thread stops after fontconfig. Due before the
    // application object goes, whose font system Qt's part uses.
    void Finish();

private:
    std::promise<bool> m_applicationMade;
    bool m_announced = false;
    std::thread m_thread;
};
