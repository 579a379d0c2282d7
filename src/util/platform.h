#ifndef PLATFORM_H
#define PLATFORM_H

// Everything that differs between the desktop the program was first written
// for and Linux lives here, so the rest of the code asks one place.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

class QTextCodec;

namespace Platform {

// Suffix of per-platform names: ".hux_settings_l64", "bin_l64".
QString suffix();

// Name of the program folder below the installation root ("bin_l64").
QString programFolderName();

// Folder that holds the running program.
QString programFolder();

// Parent folder of the program folder: the installation root.
QString installationRoot();

// Login name of the user running the program; empty when it cannot be read.
QString loginName();

// Host name of the machine, cut at the first dot; empty when unknown.
QString hostName();
// Host name of the machine as the system gives it, uncut; empty when unknown.
QString fullHostName();
// The kernel's random id of the running boot (/proc/sys/kernel/random/boot_id);
// empty when it cannot be read.
QString bootId();
// The processors this process may run on (its affinity: a process started
// under taskset, or in a container limited to some, gets those); 0 when the
// system does not say.
int processorsAllowed();

// Codec of the "local 8-bit" text of stored files: Windows-1252, so files stay
// byte-compatible with those written elsewhere.
QTextCodec *local8BitCodec();
QString fromLocal8Bit(const QByteArray &bytes);
QString fromLocal8Bit(const char *text, int size = -1);
QByteArray toLocal8Bit(const QString &text);

// Sets LC_NUMERIC to "C": numbers are always written and read with ".".
void useCNumericLocale();

// The command that opens a document or web page when the settings name none.
QString defaultOpenCommand();

// Starts a program detached, with an argument list (never through a shell).
// Returns true when it started.
bool startDetached(const QString &program, const QStringList &arguments,
                   const QString &workingDirectory = QString());

// Pseudo-random numbers 0..32767, the classic portable generator, each
// instance with its own state (seeded with 1 unless told otherwise), so that
// runs repeat and nothing in the process shares the sequence.
class Random
{
public:
    static constexpr int Max = 32767;
    explicit Random(uint32_t seed = 1) : m_state(seed) {}
    void seed(uint32_t seed) { m_state = seed; }
    int next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return static_cast<int>((m_state / 65536u) % 32768u);
    }

private:
    uint32_t m_state;
};

} // namespace Platform

#endif
