#pragma once

// What every tour stop uses: waiting for a window to settle, writing a picture, snapping a window.
// Each window family adds its stops in a file of its own (Tour<Family>.cpp) through TourStops.

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class AppStartup;
class QWidget;

namespace tour {

extern QString g_out;
extern int g_failures;

// Lets events run for ms milliseconds.
void settle(int ms = 60);
// Writes img as <out>/<name>.png and prints the path; a null picture counts as a failure.
void save(const QImage& img, const QString& name);
// Shows w and saves it as it paints itself; on a real display also what the screen shows
// (frameless and translucent windows depend on the platform there).
void snap(QWidget* w, const QString& name);
// A stop that could not show what it should.
void fail(const QString& stop, const QString& why);

// The demo photos in the list (added once) and the editor opened on a navigation panel with the
// lighthouse photograph as the sample.
// The demo photos of the program folder, by name.
QStringList demoPhotoFiles(AppStartup& app);
void openEditorOnDemoPhotos(AppStartup& app, int navigationPanel);

struct TourStops {
    std::vector<std::pair<QString, std::function<void()>>> list;
    void add(const QString& name, std::function<void()> run) { list.emplace_back(name, std::move(run)); }
};

// The stops of each window family, in tour order. app lives as long as the stops run.
void addShellStops(TourStops& stops, AppStartup& app);
void addEditorStops(TourStops& stops, AppStartup& app);
void addPropertiesStops(TourStops& stops, AppStartup& app);
void addBatchStops(TourStops& stops, AppStartup& app);
void addAdjustmentStops(TourStops& stops, AppStartup& app);
void addResizeRenameStops(TourStops& stops, AppStartup& app);
void addFrameStops(TourStops& stops, AppStartup& app);
void addHiDpiStops(TourStops& stops, AppStartup& app);

} // namespace tour
