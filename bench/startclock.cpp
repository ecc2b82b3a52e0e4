/*
 * Times a program by starting it as a child process and listening on an X connection for the map
 * event of a window that carries the child's process id. The constructor settles what all starts
 * share: the connection, to the server of DISPLAY or to a private Xvfb, then the runtime folder
 * and the session bus. Each TimeToWindow call builds an environment, drops old events, starts the
 * program, reads events until its window is mapped, then kills it and waits for the window to go.
 * Calls must follow one another, since they read from the same connection. Helper processes
 * started here end with the object.
 */
#include "startclock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts `argv` with `env`, its output thrown away; 0 when it cannot start.
pid_t spawn(const std::vector<QByteArray> &argv, const std::vector<QByteArray> &env, int keepFd = -1)
{
    // These arrays only point into the byte arrays of argv and env, which must therefore stay
    // unchanged until posix_spawnp returns. Both need a closing null pointer.
    std::vector<char *> args, vars;
    for (const QByteArray &a : argv)
        args.push_back(const_cast<char *>(a.constData()));
    args.push_back(nullptr);
    for (const QByteArray &e : env)
        vars.push_back(const_cast<char *>(e.constData()));
    vars.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    (void)keepFd;  // inherited: it is not close-on-exec
    pid_t pid = 0;
    // A name without a slash is looked up in PATH, so "Xvfb" works as well as a full path. Failure
    // comes back as the return value, not in errno.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

void endProcess(pid_t pid)
{
    // kill() with 0 would signal this process's whole group, and with -1 every process it may
    // signal. Zero is also what spawn() returns on failure and what a helper never started has.
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    // The wait collects the child so that no zombie stays behind; a signal arriving meanwhile only
    // restarts it.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// This process's environment with the given variables replaced.
std::vector<QByteArray> environmentWith(const std::vector<std::pair<QByteArray, QByteArray>> &set)
{
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('='));
        bool replaced = false;
        for (const auto &[n, v] : set)
            replaced = replaced || n == name;
        // An inherited DISPLAY=:0 is left out when DISPLAY is in the set, and the new entry is
        // appended below. Keeping both would leave two values for one name.
        if (!replaced)
            env.push_back(entry);
    }
    for (const auto &[n, v] : set)
        env.push_back(n + '=' + v);
    return env;
}

// Starts `argv`, which writes one line on the file descriptor given as
// its last argument, and reads that line; empty when it does not come.
QByteArray spawnAndReadLine(std::vector<QByteArray> argv, pid_t &pid)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    // With write end 7, "--print-address=" becomes "--print-address=7".
    argv.back() += QByteArray::number(fds[1]);
    pid = spawn(argv, environmentWith({}), fds[1]);
    // The child now holds the write end, so if it exits without a line, read() reports the end of
    // the pipe instead of leaving the loop to its timeout.
    close(fds[1]);
    QByteArray line;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    // The ten seconds apply to each byte, not to the whole line. If the pipe ends or falls silent
    // midway, the part read so far is returned.
    while (pid && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    return line;
}

// Where a session keeps its runtime folder: a memory file system.
QString runtimeBase()
{
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!session.isEmpty() && QFileInfo(session).isDir() && QFileInfo(session).isWritable())
        return session;
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir() && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return QStringLiteral("/dev/shm");
    return QDir::tempPath();
}

} // namespace

struct TStartClock::Impl {
    // Stays 0 when the caller's display is used, so the destructor ends only a server started
    // here. The same holds for the bus.
    pid_t server = 0;
    pid_t bus = 0;
    QByteArray display;
    QByteArray busAddress;
    xcb_connection_t *x = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t wmPid = 0;
    // Members are destroyed after the destructor's body has run, so this folder is removed once
    // server and bus have ended.
    QTemporaryDir runtime{runtimeBase() + QStringLiteral("/startclock-XXXXXX")};
    int starts = 0;

    ~Impl()
    {
        if (x)
            xcb_disconnect(x);
        endProcess(server);
        endProcess(bus);
    }

    // The caller's session bus, or a private one.
    void startBus()
    {
        // With an inherited address no daemon is started. If the private one cannot start, the
        // address stays empty and the programs run without it. The --nofork option keeps the
        // daemon under the process id that endProcess() later kills.
        busAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        if (busAddress.isEmpty())
            busAddress = spawnAndReadLine({"dbus-daemon", "--session", "--nofork", "--print-address="}, bus);
    }

    // The next event (to be freed), waiting a few milliseconds at most for
    // one: nothing when none came, or the connection is broken (`lost`).
    xcb_generic_event_t *nextEvent(bool &lost)
    {
        xcb_generic_event_t *e = xcb_poll_for_event(x);
        // A broken connection is reported only once no event is queued, so events that arrived
        // before the break are still handed out.
        lost = !e && xcb_connection_has_error(x);
        if (!e && !lost) {
            pollfd p{xcb_get_file_descriptor(x), POLLIN, 0};
            // poll() returns as soon as data arrives, so 5 ms bounds an idle wait and not the
            // precision. The event itself is fetched by the caller's next call.
            poll(&p, 1, 5);
        }
        return e;
    }

    // Reads events until the server has destroyed `window` (its client is
    // gone), for at most `timeoutMs`.
    void awaitDestroyed(xcb_window_t window, int timeoutMs)
    {
        const Clock::time_point start = Clock::now();
        bool lost = false;
        while (!lost && Clock::now() - start < std::chrono::milliseconds(timeoutMs)) {
            xcb_generic_event_t *e = nextEvent(lost);
            // The mask strips the bit that marks events sent by another client. Events other than
            // the awaited one are read and dropped.
            const bool gone = e && (e->response_type & 0x7F) == XCB_DESTROY_NOTIFY
                              && reinterpret_cast<xcb_destroy_notify_event_t *>(e)->window == window;
            free(e);
            if (gone)
                return;
        }
    }

    bool connect(const QByteArray &name)
    {
        xcb_connection_t *c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
        // xcb_connect() returns an object even on failure, and that too must be disconnected. x
        // stays null then, so the constructor can go on to a private server.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return false;
        }
        x = c;
        display = name;
        root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        // On the root window this mask reports creation, mapping and destruction of its direct
        // children, the top-level windows.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
        const char name_[] = "_NET_WM_PID";
        // The 0 asks the server to create the atom if no client has used it yet, so its id is
        // known before the first program starts.
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof name_ - 1, name_), nullptr);
        wmPid = atom ? atom->atom : 0;
        free(atom);
        xcb_flush(x);
        return true;
    }

    // A private server; Xvfb picks a free display and writes its number.
    bool startServer()
    {
        const QByteArray number = spawnAndReadLine(
            {"Xvfb", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-displayfd", ""}, server);
        // A written number 5 gives the display name ":5". If the connection fails, the started
        // server is left to the destructor.
        return server && !number.isEmpty() && connect(':' + number);
    }

    pid_t windowPid(xcb_window_t window)
    {
        // Asks for one 32-bit unit, so a present property has 4 bytes. Without it, or when the
        // window is already gone, the result is 0, which no started program has as its id.
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            x, xcb_get_property(x, 0, window, wmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<uint32_t *>(xcb_get_property_value(reply)));
        free(reply);
        return pid;
    }
};

TStartClock::TStartClock() : m(std::make_unique<Impl>())
{
    const QByteArray display = qgetenv("DISPLAY");
    // The private server is tried when DISPLAY is empty and also when it cannot be reached. The
    // bus is started last, only when everything else is ready.
    if ((display.isEmpty() || !m->connect(display)) && !m->startServer())
        m_problem = QStringLiteral("no X server: DISPLAY cannot be reached and Xvfb does not start");
    else if (!m->runtime.isValid())
        m_problem = QStringLiteral("no runtime folder can be made");
    else
        m->startBus();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TStartClock::~TStartClock() = default;

bool TStartClock::HasSessionBus() const { return !m->busAddress.isEmpty(); }

std::optional<double> TStartClock::TimeToWindow(const QString &program, const QStringList &arguments,
                                                const QString &home, int timeoutMs)
{
    if (!m->x)
        return std::nullopt;
    const QByteArray h = QFile::encodeName(home);
    const QString runtime = m->runtime.filePath(QString::number(++m->starts));
    QDir().mkpath(runtime);
    // The XDG rules want this folder open to its owner alone.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The platform is forced to xcb, since a program that chose Wayland would show no window on
    // the watched server.
    std::vector<std::pair<QByteArray, QByteArray>> vars = {{"DISPLAY", m->display},
                                                           {"QT_QPA_PLATFORM", "xcb"},
                                                           {"HOME", h},
                                                           {"XDG_CONFIG_HOME", h + "/.config"},
                                                           {"XDG_DATA_HOME", h + "/.local/share"},
                                                           {"XDG_CACHE_HOME", h + "/.cache"},
                                                           {"XDG_RUNTIME_DIR", QFile::encodeName(runtime)}};
    if (!m->busAddress.isEmpty())
        vars.push_back({"DBUS_SESSION_BUS_ADDRESS", m->busAddress});
    const std::vector<QByteArray> env = environmentWith(vars);
    std::vector<QByteArray> argv = {QFile::encodeName(program)};
    for (const QString &a : arguments)
        argv.push_back(a.toLocal8Bit());
    // Events of earlier programs are not this one's.
    while (xcb_generic_event_t *e = xcb_poll_for_event(m->x))
        free(e);

    // The clock starts after folder, environment and arguments are ready, so only the start itself
    // counts.
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn(argv, env);
    if (!pid)
        return std::nullopt;
    std::optional<double> result;
    xcb_window_t mappedWindow = 0;
    for (bool lost = false; !lost;) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (elapsed.count() > timeoutMs || waitpid(pid, nullptr, WNOHANG) == pid)
            break;
        xcb_generic_event_t *e = m->nextEvent(lost);
        if (!e)
            continue;
        const uint8_t type = e->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            // A window manager may move the window under a frame: its own
            // map is watched too.
            const auto *c = reinterpret_cast<xcb_create_notify_event_t *>(e);
            // Once reparented, the window is no longer a child of the root, and the root's mask
            // would miss its map. Event masks are kept per client, so the program's own choice is
            // untouched.
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m->x, c->window, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(m->x);
        } else if (type == XCB_MAP_NOTIFY) {
            // Taken before windowPid(), whose round trip to the server would otherwise be added to
            // the result.
            const Clock::time_point mapped = Clock::now();
            const auto *n = reinterpret_cast<xcb_map_notify_event_t *>(e);
            // Maps by other clients, such as a window manager's frame, do not end the timing.
            if (m->windowPid(n->window) == pid) {
                result = std::chrono::duration<double, std::milli>(mapped - start).count();
                mappedWindow = n->window;
                // The break skips the free() at the end of the loop.
                free(e);
                break;
            }
        }
        free(e);
    }
    endProcess(pid);
    // The next program starts on a server that is done with this one.
    if (mappedWindow)
        m->awaitDestroyed(mappedWindow, 2000);
    // Done after the program has ended, so it cannot add files during the removal.
    QDir(runtime).removeRecursively();
    return result;
}
