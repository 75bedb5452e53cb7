#pragma once

#include "shell/TMyExif.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <vector>

namespace pellucor {

// One photo of the list. Every field but the thumbnail is complete once the photo is admitted;
// the thumbnail fills in when its background task hands it over.
struct Photo {
    QString path;
    QString name;     // file name with extension
    QString size;     // "4000 x 3000"
    QString fileSize; // "1.5 MB"
    QString date;     // "yyyy-MM-dd hh:mm:ss"
    QImage thumbnail; // 140 × 105, null until made
    TMyExif exif;
    quint64 id = 0; // identifies the photo to its thumbnail task across removals
};

// Progress of an adding loop, for the "Please Wait..." window.
struct AddProgress {
    QString title;
    QString text; // the candidate's file name
    int value = 0;
    int maximum = 0;
};
using AddProgressFn = std::function<void(const AddProgress&)>;

// A candidate the admission turned away, and why (for the command line; the window is silent).
struct RejectedCandidate {
    QString path;
    QString reason; // "the extension \".ppm\" is not admitted (…)", the header's problem, …
};

// The photos a batch processes, in the order they were added. Changed on the UI thread only;
// thumbnails are made on a thread pool and handed back through queued calls.
class PhotoList : public QObject {
    Q_OBJECT
public:
    // The extensions the Add images filter offers; a file's upper-cased extension must occur in it.
    static const QString kExtensionMask;
    static const QString kProgressTitle; // "Please Wait..."

    explicit PhotoList(QObject* parent = nullptr);
    // Without a window nobody looks at thumbnails: the headless batch switches them off.
    bool makeThumbnails = true;
    ~PhotoList() override;

    int count() const { return int(m_photos.size()); }
    const Photo& at(int i) const { return m_photos.at(size_t(i)); }
    int indexOfPath(const QString& path) const; // ignores letter case; -1 when absent

    int currentPhoto() const { return m_current; }
    void setCurrentPhoto(int index) { m_current = index; }
    const QList<int>& selection() const { return m_selection; }
    void setSelection(const QList<int>& selection) { m_selection = selection; }

    // Admission of one candidate: extension, duplicate and header tests (a picture over the pixel
    // cap fails the header test), then append and start its thumbnail task. A rejected candidate
    // is skipped without a message; reason, when given, receives why. Returns whether added.
    bool admit(const QString& path, QString* reason = nullptr);

    // Appends a photo another list has admitted already (no test, no thumbnail task).
    void appendAdmitted(const Photo& photo);

    // The common frame of the three ways of adding: progress per existing candidate, admission,
    // then photo 0 becomes current and selected when nothing is selected. Returns the number added.
    int addCandidates(const QStringList& candidates, const AddProgressFn& progress = {});
    // The candidates the last addCandidates() turned away, in candidate order.
    const std::vector<RejectedCandidate>& rejected() const { return m_rejected; }
    // The files directly in folder (no dot entries, no subfolders), in byte order of their names. A file
    // whose name is not valid UTF-8 cannot be named by a path of this program: it is left out, and
    // its name (undecodable bytes shown as \xNN) goes to unnamable when that is given.
    static QStringList folderCandidates(const QString& folder, QStringList* unnamable = nullptr);

    // Removes the selected photos; the current photo becomes the smaller of the last selected
    // index and the last index, and the only selected one. Removing the last photo empties the list.
    void removeSelected();
    // The empty state: no photos, nothing selected, current photo -1.
    void clear();
    // Puts another file in place of photo i's path; its other entries stay.
    void replacePath(int i, const QString& path);

    // Thumbnail tasks started and not yet handed over (the editor waits for the strip on them).
    int pendingThumbnails() const { return m_pendingThumbnails; }

    // Waits until every thumbnail task has finished and its result has been delivered (tests,
    // shutdown). Processes queued events of the calling (UI) thread.
    void waitForThumbnails();

    // Formatting rules of the entries, exposed for reuse and tests.
    static QString fileSizeText(qint64 bytes);
    static QString dateText(const QString& exifDateTime, const QDateTime& fileCreated, const QDateTime& now);
    // 140 × 105 framed thumbnail of a working picture (may be null: frame only).
    static QImage composeThumbnail(const QImage& working); // Format_RGB888
    // The working picture of a photo's thumbnail: EXIF thumbnail, else a reduced decode.
    static QImage thumbnailSource(const QString& path);

signals:
    // Photo index has its thumbnail; its strip control may be created.
    void thumbnailReady(int index);
    // Photos first .. first + count - 1 were appended by one adding loop (or one admit).
    void photosAdded(int first, int count);
    // The number of pending thumbnail tasks changed.
    void pendingThumbnailsChanged(int pending);
    // Photo index left the list; later photos moved one index down.
    void photoRemoved(int index);
    void cleared();

private:
    void startThumbnailTask(const Photo& photo);
    void deliverThumbnail(quint64 id, const QImage& thumbnail);

    std::vector<Photo> m_photos;
    std::vector<RejectedCandidate> m_rejected;
    int m_current = 0;
    QList<int> m_selection;
    quint64 m_nextId = 1;
    int m_pendingThumbnails = 0;
    bool m_batchAdding = false; // inside addCandidates: one photosAdded at its end
    QThreadPool m_pool;
};

} // namespace pellucor
