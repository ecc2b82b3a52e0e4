#pragma once

#include <future>
#include <thread>

// Starts the font system on a thread of its own while the program makes
// its application object and first window: fontconfig reads its setup and
// the caches of every font folder (begun before the application object,
// which that does not need); once the application object stands, Qt lists
// the installed families and finds the fallbacks of the application's
// font (what popups and windows without a font of their own are drawn
// in). All of that is shared by every thread, and the first texts the
// window measures would otherwise wait for it. No more than that: Qt
// loads a font under one lock for every thread, so the window's own fonts
// loaded here were measured to make the window's thread wait.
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
