/*
 * Keeps recovery copies in an owner-only folder and finds those left by other runs. Each run opens
 * a session named by its process id and a random number, held by an flock on a lock file. A
 * window's slot maps to a .rtf copy and a .json record written through m_writer. claimLeftovers
 * groups other sessions' files, claims each session whose lock it can take, and checks every slot.
 * adopt moves a claimed copy into this session, discard deletes it, and releaseLeftovers drops the
 * claims, removing lock files whose sessions have no files left.
 */
#include "RecoveryStore.h"

#include "DocumentFile.h"
#include "DocumentSnapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRecovery, "tinora.recovery")

namespace {
const QString recordKind = QStringLiteral("tinora-recovery");
// Owner-only read and write for files, and read, write and search for the folder: the modes 0600
// and 0700.
constexpr auto privateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// <pid>-<8 hex digits>.lock, <session>-<slot>.rtf and <session>-<slot>.json; what the safe
// write leaves behind when it is cut short has six more characters after a dot.
const QRegularExpression namePattern(
    QStringLiteral(R"(^(\d+-[0-9a-f]{8})(?:\.lock|-(\d+)\.(rtf|json)(\.[A-Za-z0-9]{6})?)$)"));

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Compares device and inode of the open descriptor with those at the name; lstat means a symbolic
// link at the name never matches, and a name that is gone or now holds another file gives false.
bool sameFile(int descriptor, const QString &path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(descriptor, &held) == 0 && ::lstat(encoded(path).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Locks the file without waiting; -1 when another process holds it or it cannot be opened.
int lockFile(const QString &path, int flags)
{
    // O_NOFOLLOW refuses a symbolic link, O_CLOEXEC keeps the descriptor out of child processes,
    // and the mode 0600 applies only when O_CREAT makes the file.
    const int descriptor =
        ::open(encoded(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | flags, 0600);
    if (descriptor < 0)
        return -1;
    // LOCK_NB makes a held lock fail at once instead of waiting; the lock lasts while this
    // descriptor stays open.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool makePrivateFolder(const QString &path)
{
    const QFileInfo info(path);
    // A symbolic link, or anything but a folder at the path, is refused rather than followed.
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        qCWarning(lcRecovery, "\"%s\" is not a folder; no recovery copies are made.",
                  qPrintable(path));
        return false;
    }
    if (!QDir().mkpath(path)) {
        qCWarning(lcRecovery, "The folder \"%s\" cannot be made; no recovery copies are made.",
                  qPrintable(path));
        return false;
    }
    // mkpath also succeeds on a folder that exists, so the permissions are narrowed to the owner
    // on every start.
    return QFile::setPermissions(path, privateFolder);
}
} // namespace

// ---- records and files ----

QByteArray RecoveryRecord::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("kind"), recordKind);
    object.insert(QStringLiteral("version"), currentVersion);
    object.insert(QStringLiteral("caption"), caption);
    object.insert(QStringLiteral("path"), path);
    // The time is stored in UTC with milliseconds; fromJson reads it back in the same format.
    object.insert(QStringLiteral("time"), time.toUTC().toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("pid"), pid);
    return QJsonDocument(object).toJson();
}

QString RecoveryRecord::fromJson(const QByteArray &data, RecoveryRecord &record)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("its record does not parse");
    const QJsonObject object = document.object();
    // The caption names the copy in reports, even when the rest cannot be read.
    record.caption = object.value(QStringLiteral("caption")).toString();
    if (object.value(QStringLiteral("kind")).toString() != recordKind)
        return QStringLiteral("its record is not one of Tinora's");
    // A missing or non-numeric version reads as 0 and is refused as having none, after a newer
    // version has been checked for.
    const int version = object.value(QStringLiteral("version")).toInt(0);
    if (version > currentVersion)
        return QStringLiteral("it was made by a newer version of Tinora");
    if (version < 1)
        return QStringLiteral("its record has no version");
    // Fields fill a separate record first, so on any failure the caller's record holds at most the
    // caption.
    RecoveryRecord read;
    read.caption = object.value(QStringLiteral("caption")).toString();
    read.path = object.value(QStringLiteral("path")).toString();
    read.time =
        QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    read.pid = object.value(QStringLiteral("pid")).toInteger();
    if (read.caption.isEmpty() || !read.time.isValid())
        return QStringLiteral("its record lacks the caption or the time");
    record = read;
    return {};
}

namespace recoveryfiles {

bool writePrivate(const QString &path, const QByteArray &data, QString *error)
{
    // The folder lets nobody else in; the file is made the user's alone as well.
    if (!documentfile::write(path, data, error))
        return false;
    QFile::setPermissions(path, privateFile);
    return true;
}

bool isCompleteRtf(const QByteArray &data)
{
    // The data passes only when, after leading white space, it opens with "{\rtf", its outermost
    // group closes, and only white space follows; a copy cut off while being written leaves the
    // group open.
    qsizetype i = 0;
    const qsizetype size = data.size();
    while (i < size && QChar::isSpace(uchar(data[i])))
        ++i;
    if (!data.mid(i).startsWith("{\\rtf"))
        return false;
    // depth counts open groups; the loop stops on the brace that closes the first one, with i left
    // on it.
    int depth = 0;
    for (; i < size; ++i) {
        const char c = data[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                break;
        } else if (c == '\\' && i + 1 < size) {
            ++i; // an escaped brace or backslash counts as text
            // For example "\bin3 }}}" reads length 3, skips the single space and sets i to the
            // last of the three bytes, so the loop's ++i steps past them.
            if (data.mid(i, 3) == "bin") {
                // \binN is followed by N bytes of data, which may hold any brace.
                qsizetype digits = i + 3;
                qint64 length = 0;
                // Digits stop being added once length reaches documentfile::maxFileSize.
                while (digits < size && data[digits] >= '0' && data[digits] <= '9' &&
                       length < documentfile::maxFileSize)
                    length = length * 10 + (data[digits++] - '0');
                if (digits < size && data[digits] == ' ')
                    ++digits;
                i = digits + length - 1;
            }
        }
    }
    // i at or past size means the data ended before the closing brace, or a \bin run reached past
    // the end.
    if (depth != 0 || i >= size)
        return false;
    for (++i; i < size; ++i) {
        if (!QChar::isSpace(uchar(data[i])))
            return false;
    }
    return true;
}

} // namespace recoveryfiles

// ---- the store ----

QString RecoveryStore::defaultFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    // Qt 6.7 and later give the state location; earlier versions read XDG_STATE_HOME and fall back
    // to ~/.local/state when it is unset or relative.
    QString state = QStandardPaths::writableLocation(QStandardPaths::GenericStateLocation);
#else
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
#endif
    return state + QStringLiteral("/tinora/recovery");
}

RecoveryStore::RecoveryStore(const QString &folder) : m_folder(QDir::cleanPath(folder))
{
    // A session is tried only once the private folder is in place.
    if (makePrivateFolder(m_folder))
        openSession();
}

RecoveryStore::~RecoveryStore()
{
    // Pending writes are flushed first, while the session still belongs to this run.
    m_writer.flush();
    releaseLeftovers();
    if (m_lockDescriptor >= 0) {
        // The lock file is removed while still locked, so no other run can lock it and take this
        // session's files as left over; one that opened it earlier fails sameFile.
        QFile::remove(lockPath(m_session));
        ::close(m_lockDescriptor);
    }
}

bool RecoveryStore::openSession()
{
    // The lock file is locked under a passing name and then renamed into place, so no
    // other run can ever find it unlocked while this one lives.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The random 32-bit number becomes 8 zero-padded hex digits, for example "4120-0000beef".
        const QString session =
            QStringLiteral("%1-%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString passing = lockPath(session) + QStringLiteral(".new");
        // O_EXCL fails on a name that exists, and the loop then tries another random name, up to 8
        // times in all.
        const int descriptor = lockFile(passing, O_CREAT | O_EXCL);
        if (descriptor < 0)
            continue;
        // The lock file holds this run's process id and a newline; a short write gives up this
        // name.
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        const bool written =
            ::write(descriptor, pid.constData(), size_t(pid.size())) == ssize_t(pid.size());
        if (written &&
            ::rename(encoded(passing).constData(), encoded(lockPath(session)).constData()) == 0) {
            m_session = session;
            m_lockDescriptor = descriptor;
            return true;
        }
        ::unlink(encoded(passing).constData());
        ::close(descriptor);
    }
    qCWarning(lcRecovery, "No session can be started in \"%s\"; no recovery copies are made.",
              qPrintable(m_folder));
    return false;
}

QString RecoveryStore::lockPath(const QString &session) const
{
    return m_folder + QLatin1Char('/') + session + QStringLiteral(".lock");
}

RecoveryWriter::Files RecoveryStore::filesOf(const QString &session, int slot) const
{
    // For example session "4120-0000beef" and slot 3 give "4120-0000beef-3.rtf" and
    // "4120-0000beef-3.json" in the folder, names that namePattern reads back.
    const QString base =
        m_folder + QLatin1Char('/') + session + QLatin1Char('-') + QString::number(slot);
    return {base + QStringLiteral(".rtf"), base + QStringLiteral(".json")};
}

void RecoveryStore::save(int slot, DocumentSnapshot content, const RecoveryRecord &record)
{
    // Without a session nothing is written; the content is moved on to the writer.
    if (isOpen())
        m_writer.write(slot, files(slot), std::move(content), record.toJson());
}

void RecoveryStore::saveRecord(int slot, const RecoveryRecord &record)
{
    // std::nullopt passes no content, only the record.
    if (isOpen())
        m_writer.write(slot, files(slot), std::nullopt, record.toJson());
}

void RecoveryStore::remove(int slot)
{
    if (isOpen())
        m_writer.remove(slot, files(slot));
}

// ---- leftovers ----

QList<RecoveryLeftover> RecoveryStore::claimLeftovers()
{
    QList<RecoveryLeftover> found;
    // Without a session of its own this run claims nothing.
    if (!isOpen())
        return found;

    // Every session named in the folder, with the slots it has files for.
    QMap<QString, QMap<int, RecoveryLeftover>> sessions;
    // Per session, the names of cut-short writes, deleted once that session is claimed.
    QMap<QString, QStringList> unfinished;
    const QDir folder(m_folder);
    const auto names =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = namePattern.match(name);
        if (!match.hasMatch()) {
            qCInfo(lcRecovery, "\"%s\" in the recovery folder is not Tinora's; left alone.",
                   qPrintable(name));
            continue;
        }
        const QString session = match.captured(1);
        // This run's own files are never leftovers.
        if (session == m_session)
            continue;
        // Entering the session before the lock-file check means a session with only its lock file
        // is still tried, and releaseLeftovers can then remove that lock.
        auto &bySlot = sessions[session];
        if (match.captured(2).isEmpty())
            continue; // the lock file
        if (!match.captured(4).isEmpty()) {
            unfinished[session].append(folder.filePath(name));
            continue;
        }
        const int slot = match.captured(2).toInt();
        // A slot's .rtf and .json meet in one leftover; either may be missing, which checkLeftover
        // reports.
        RecoveryLeftover &leftover = bySlot[slot];
        leftover.session = session;
        leftover.slot = slot;
        (match.captured(3) == QLatin1String("rtf") ? leftover.copyPath : leftover.recordPath) =
            folder.filePath(name);
    }

    for (auto session = sessions.cbegin(); session != sessions.cend(); ++session) {
        const QString path = lockPath(session.key());
        // O_CREAT without O_EXCL also makes a missing lock file, as for a session whose lock was
        // removed but whose files remain.
        const int descriptor = lockFile(path, O_CREAT);
        if (descriptor < 0)
            continue; // its program still runs
        // A lock file removed or replaced between open and flock no longer matches the name, and
        // that session is left alone.
        if (!sameFile(descriptor, path)) {
            ::close(descriptor); // its program ended normally meanwhile
            continue;
        }
        ::fchmod(descriptor, 0600);
        const Claim claim{session.key(), descriptor};
        // The descriptor stays open in m_claims, keeping the lock so no other run claims the same
        // session until releaseLeftovers.
        m_claims.append(claim);
        // Writes cut short by the end of that run never held anything complete.
        for (const QString &file : unfinished.value(session.key()))
            QFile::remove(file);
        // Copied by value so checkLeftover can fill in the record and problem.
        for (RecoveryLeftover leftover : session.value()) {
            checkLeftover(leftover);
            found.append(leftover);
        }
    }
    // Oldest record first; session and then slot order copies with equal times.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return std::tie(a.record.time, a.session, a.slot) <
               std::tie(b.record.time, b.session, b.slot);
    });
    return found;
}

void RecoveryStore::checkLeftover(RecoveryLeftover &leftover) const
{
    // The record is checked before the copy, and the first problem found ends the check; reading
    // the record first gives the caption even when the copy is missing.
    if (leftover.recordPath.isEmpty()) {
        leftover.problem = QStringLiteral("its record is missing");
        return;
    }
    QByteArray data;
    QString error;
    if (!documentfile::read(leftover.recordPath, data, &error)) {
        leftover.problem = error;
        return;
    }
    if (const QString problem = RecoveryRecord::fromJson(data, leftover.record);
        !problem.isEmpty()) {
        leftover.problem = problem;
        return;
    }
    if (leftover.copyPath.isEmpty()) {
        leftover.problem = QStringLiteral("its copy is missing");
        return;
    }
    if (!documentfile::read(leftover.copyPath, data, &error)) {
        leftover.problem = error;
        return;
    }
    // A copy that reads but fails the RTF check is reported as incomplete.
    if (!recoveryfiles::isCompleteRtf(data))
        leftover.problem = QStringLiteral("its copy is incomplete");
}

bool RecoveryStore::adopt(const RecoveryLeftover &leftover, int slot)
{
    const RecoveryWriter::Files target = files(slot);
    // The record is moved only after the copy has moved.
    const bool moved =
        ::rename(encoded(leftover.copyPath).constData(), encoded(target.copy).constData()) == 0 &&
        ::rename(encoded(leftover.recordPath).constData(), encoded(target.record).constData()) == 0;
    if (!moved)
        qCWarning(lcRecovery, "The recovery copy \"%s\" cannot be taken over: %s.",
                  qPrintable(leftover.copyPath), qPrintable(qt_error_string()));
    return moved;
}

void RecoveryStore::discard(const RecoveryLeftover &leftover)
{
    // Empty paths, for a slot that has only one of its two files, are skipped.
    for (const QString &path : {leftover.copyPath, leftover.recordPath}) {
        if (!path.isEmpty() && !QFile::remove(path))
            qCWarning(lcRecovery, "The recovery copy \"%s\" cannot be removed.", qPrintable(path));
    }
}

void RecoveryStore::removeIfEmpty(const Claim &claim)
{
    // "<session>-*" matches every copy, record and cut-short write of the session, but not
    // "<session>.lock", which has no dash after the session.
    const QString prefix = claim.session + QLatin1Char('-');
    const auto rest = QDir(m_folder).entryList({prefix + QLatin1Char('*')},
                                               QDir::Files | QDir::Hidden | QDir::System);
    // The lock file goes only when none of the session's files is left and the name still holds
    // the locked file.
    if (rest.isEmpty() && sameFile(claim.descriptor, lockPath(claim.session)))
        QFile::remove(lockPath(claim.session));
}

void RecoveryStore::releaseLeftovers()
{
    // Each lock file is removed, when its session is empty, before its descriptor closes, for the
    // same reason as in the destructor.
    for (const Claim &claim : std::as_const(m_claims)) {
        removeIfEmpty(claim);
        ::close(claim.descriptor);
    }
    // An empty list makes a second call, as from the destructor after offerLeftovers, do nothing.
    m_claims.clear();
}
