#pragma once

#include "adjustments/LocalBrush.h"
#include "app/adjustments/ToolHost.h"
#include "platform/ImageCodec.h"

#include <QDialog>
#include <QThreadPool>

#include <memory>

class BrushView;
class KnobSlider;
class QLabel;
class QMovie;
class QPushButton;

namespace pellucor {
class EditorEngine;
class PhotoList;
} // namespace pellucor

// The local effect brush window, thin over pellucor::LocalBrush. Opened with showFor(mode,
// photo index) from the effect panel's brush toolbar: the brush works on that photo as decoded
// from its file (the editor's loaded photo when it is the same file), so the design — rotation,
// crop, resize, effect, frame and watermarks — is laid on the result once, by the editor and the
// batch. Apply writes the brushed photo into the data folder's "Temp/" under the photo's own name
// (or "_(new_n)"), puts that file in place of the photo in the list and shows it in the editor;
// the photo's own file is never changed. "Save this photo" saves through the editor's save
// dialog and stays open; Close changes nothing.
class TForm_Effect : public QDialog {
    Q_OBJECT
public:
    // dataFolder and programFolder end with "/"; the sample pictures are read from the latter.
    TForm_Effect(pellucor::EditorEngine& engine, pellucor::PhotoList& photos, QString dataFolder,
                 QString programFolder, ToolHost host, QWidget* parent = nullptr);
    ~TForm_Effect() override;

    // Opens the brush on photo `index` of the list and runs the window modally; QDialog::Accepted
    // after Apply. Rejected at once when the photo cannot be read ("Error!").
    int showFor(pellucor::BrushMode mode, int index);
    // Opens without showing the window (showFor does this first). False when the photo cannot
    // be read.
    bool openTool(pellucor::BrushMode mode, int index);

    // The brush settings of this program run.
    static pellucor::BrushSettings& settings();
    const pellucor::LocalBrush& brush() const { return m_brush; }
    BrushView* view() const { return m_view; }
    // Whether the effect picture is being made (the view shows the photo meanwhile).
    bool effectPending() const { return m_pendingEffect != 0; }
    QPushButton* button(const QString& name) const;
    KnobSlider* knob(const QString& name) const;
    QLabel* label(const QString& name) const;
    // The file Apply wrote last.
    const QString& appliedPath() const { return m_appliedPath; }

    // Handlers.
    void ApplyClick();
    void SaveClick();
    void UndoClick();
    void ResetClick();
    void zoomTo(int zoom);
    void fit();

private:
    void build();
    void buildEffect();
    void refreshSide();
    void refreshZoom();

    pellucor::EditorEngine& m_engine;
    pellucor::PhotoList& m_photos;
    QString m_dataFolder, m_programFolder;
    ToolHost m_host;
    pellucor::LocalBrush m_brush;
    int m_index = -1;
    QString m_path;
    bool m_photoHasAlpha = false;
    pellucor::EncodingParams m_photoParams; // the opened file's metadata, written with the brushed photo
    bool m_fitting = false;
    int m_effectPower = -1;   // the power the effect was made with
    quint64 m_generation = 0; // effect results of an older request are dropped
    int m_pendingEffect = 0;
    QString m_appliedPath;
    QThreadPool m_effectPool; // makes the effect picture; one at a time
    BrushView* m_view = nullptr;
    std::unique_ptr<QMovie> m_sample;
};
