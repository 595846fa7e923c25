/*
 * Locates a camera's snapshot-button event node through sysfs and reads input events from it.
 * FindInputNode resolves the video node's USB device, then picks the lowest-numbered event node
 * under it whose input device has KEY_CAMERA; OpenInputNode opens that node. The constructor
 * watches the descriptor with a socket notifier that calls ReadEvents. ReadEvents drains the
 * descriptor, keeps an incomplete event for the next read, and calls OnPress once per press after
 * draining. When the stream ends, Close drops the notifier and descriptor, and IsOpen turns false.
 */
#include "capture/devices/SnapshotButton.h"

#include "capture/devices/CaptureLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray ReadSysfs(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Whitespace and the trailing newline are trimmed; a file that cannot be opened gives empty.
    return f.readAll().trimmed();
}

// The USB device folder above a sysfs device folder: the nearest one with
// idVendor and idProduct.
QString UsbDeviceOf(const QString &root, const QString &realPath)
{
    // Starts at the parent of realPath and stops before climbing to the sysfs root or above.
    for (QDir dir = QFileInfo(realPath).dir(); dir.absolutePath().size() > root.size();) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("idVendor"))) &&
            QFileInfo::exists(dir.filePath(QStringLiteral("idProduct"))))
            return dir.absolutePath();
        if (!dir.cdUp())
            break;
    }
    return {};
}

// Whether a key bitmap as sysfs writes it ("capabilities/key": hexadecimal
// words of the kernel's long, the most significant first) holds `key`.
bool HasKey(const QByteArray &bitmap, int key)
{
    const QList<QByteArray> words = bitmap.simplified().split(' ');
    constexpr int BitsPerWord = int(sizeof(long) * 8);
    // Example with a 64-bit long: key 70 has index 1 and bit 6, so it is bit 6 of the second word
    // from the end.
    const int index = key / BitsPerWord; // counted from the last word
    if (bitmap.isEmpty() || index >= words.size())
        return false;
    bool ok = false;
    const unsigned long long word = words[words.size() - 1 - index].toULongLong(&ok, 16);
    return ok && ((word >> (key % BitsPerWord)) & 1u);
}

} // namespace

QString TSnapshotButton::FindInputNode(const QString &sysfsRoot, const QString &devRoot,
                                       const QString &videoNode)
{
    // Canonical paths follow the class symlinks into the devices tree; the prefix test keeps the
    // result inside sysfsRoot.
    const QString root = QFileInfo(sysfsRoot).canonicalFilePath();
    const QString video = QFileInfo(sysfsRoot + QStringLiteral("/class/video4linux/") + videoNode)
                              .canonicalFilePath();
    if (root.isEmpty() || video.isEmpty() || !video.startsWith(root))
        return {};
    const QString usb = UsbDeviceOf(root, video);
    if (usb.isEmpty())
        return {};

    static const QRegularExpression eventNode(QStringLiteral("^event(\\d+)$"));
    const QString classDir = sysfsRoot + QStringLiteral("/class/input");
    std::vector<std::pair<int, QString>> candidates;
    for (const QString &name :
         QDir(classDir).entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
        const auto m = eventNode.match(name);
        if (!m.hasMatch())
            continue;
        const QString real = QFileInfo(classDir + u'/' + name).canonicalFilePath();
        // The trailing '/' stops a sibling folder whose name merely begins with the USB path from
        // matching.
        if (real.startsWith(usb + u'/'))
            candidates.emplace_back(m.captured(1).toInt(), real);
    }
    // Sorted by event number, so event2 is tried before event10.
    std::sort(candidates.begin(), candidates.end());
    for (const auto &[number, real] : candidates) {
        // The event node's parent is the input device with the capabilities.
        if (!HasKey(ReadSysfs(real + QStringLiteral("/device/capabilities/key")), KEY_CAMERA))
            continue;
        QString devName = QStringLiteral("input/event%1").arg(number);
        // A DEVNAME line in uevent overrides the default name, still relative to devRoot.
        for (const QByteArray &line : ReadSysfs(real + QStringLiteral("/uevent")).split('\n'))
            if (line.startsWith("DEVNAME="))
                devName = QString::fromUtf8(line.mid(8));
        return devRoot + u'/' + devName;
    }
    return {};
}

int TSnapshotButton::OpenInputNode(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

TSnapshotButton::TSnapshotButton(int fd, QObject *parent)
    : QObject(parent)
    , FFd(fd)
{
    if (!FFd.IsOpen())
        return;
    const int flags = ::fcntl(fd, F_GETFL);
    // ReadEvents reads until EAGAIN, so a blocking descriptor would stall the UI thread.
    if (flags >= 0 && !(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    FNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &TSnapshotButton::ReadEvents);
}

TSnapshotButton::~TSnapshotButton() = default;

void TSnapshotButton::Close()
{
    // The notifier goes before the descriptor is closed.
    FNotifier.reset();
    FFd.Reset();
    FPartial.clear();
}

void TSnapshotButton::ReadEvents()
{
    int presses = 0;
    for (;;) {
        char chunk[sizeof(input_event) * 16];
        const ssize_t n = ::read(FFd.Get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            // The end of the stream, or the camera is gone (ENODEV).
            qCDebug(lcCapture) << "the snapshot button is gone:"
                               << (n < 0 ? std::strerror(errno) : "end of stream");
            Close();
            break;
        }
        // A read may end mid-event; that event's first bytes wait in FPartial for the next read.
        FPartial.append(chunk, qsizetype(n));
        qsizetype at = 0;
        for (; at + qsizetype(sizeof(input_event)) <= FPartial.size(); at += sizeof(input_event)) {
            input_event ev;
            std::memcpy(&ev, FPartial.constData() + at, sizeof ev);
            // A press; key repeats (2) and releases (0) are not.
            if (ev.type == EV_KEY && ev.code == KEY_CAMERA && ev.value == 1)
                ++presses;
        }
        FPartial.remove(0, at);
    }
    // Called after the reading is done, from a copy: a handler may end this
    // object.
    if (const auto onPress = OnPress)
        for (int i = 0; i < presses; ++i)
            onPress();
}
