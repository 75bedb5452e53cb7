// The program's one look as the windows paint it: message boxes and plain dialogs come up in the
// dark palette of the main windows, and their text stands out from what it is drawn on by the
// contrast the look promises. Read back from the pixels.
#include "app/widgets/ProgramStyle.h"
#include "shell/ProgramLook.h"

#include "AppTestMain.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pellucor;

namespace {

// The colour most pixels of the area have (what the text is drawn on) and the strongest contrast
// any pixel there makes with it (the cores of the glyphs).
struct AreaInk {
    QRgb background = 0;
    double contrast = 1.0;
};

AreaInk inkOf(const QImage& picture, const QRect& area) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const QRect r = area.intersected(img.rect());
    QMap<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    AreaInk ink;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ink.background = it.key();
        }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        ink.contrast = std::max(ink.contrast, contrastRatio(it.key(), ink.background));
    return ink;
}

QRect areaIn(const QWidget* window, const QWidget* w) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

} // namespace

class ProgramLookTest : public QObject {
    Q_OBJECT
private slots:
    void aMessageBoxIsDarkAndItsTextLegible();
    void aPlainDialogsControlsAreDarkAndLegible();
};

void ProgramLookTest::aMessageBoxIsDarkAndItsTextLegible() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Pellucor"),
                    QStringLiteral("12 task(s) has been completed"), QMessageBox::Ok);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage shot = box.grab().toImage();
    QCOMPARE(shot.pixel(2, 2) | 0xFF000000u, look::kWindow);

    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    const AreaInk text = inkOf(shot, areaIn(&box, label));
    QCOMPARE(text.background, look::kWindow);
    QVERIFY2(text.contrast >= look::kMinimumTextContrast, qPrintable(QString::number(text.contrast)));

    QAbstractButton* ok = box.button(QMessageBox::Ok);
    const AreaInk caption = inkOf(shot, areaIn(&box, ok).adjusted(3, 3, -3, -3));
    QVERIFY2(contrastRatio(caption.background, look::kWindow) < 2.0, "the button is no light patch");
    QVERIFY2(caption.contrast >= look::kMinimumTextContrast, qPrintable(QString::number(caption.contrast)));
}

void ProgramLookTest::aPlainDialogsControlsAreDarkAndLegible() {
    // What the batch, crop and rotate windows are made of: labels, check boxes, edit boxes.
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("Output folder:"), &dialog);
    auto* check = new QCheckBox(QStringLiteral("Show Preview"), &dialog);
    auto* edit = new QLineEdit(QStringLiteral("/home/photos/out"), &dialog);
    for (QWidget* w :
         {static_cast<QWidget*>(label), static_cast<QWidget*>(check), static_cast<QWidget*>(edit)})
        layout->addWidget(w);
    dialog.resize(320, 160);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = dialog.grab().toImage();
    for (QWidget* w :
         {static_cast<QWidget*>(label), static_cast<QWidget*>(check), static_cast<QWidget*>(edit)}) {
        const AreaInk ink = inkOf(shot, areaIn(&dialog, w).adjusted(2, 2, -2, -2));
        QVERIFY2(relativeLuminance(ink.background) < 0.1, qPrintable(w->metaObject()->className()));
        QVERIFY2(ink.contrast >= look::kMinimumTextContrast,
                 qPrintable(QStringLiteral("%1: %2").arg(w->metaObject()->className()).arg(ink.contrast)));
    }
}

PELLUCOR_APP_TEST_MAIN(ProgramLookTest)
#include "program_look_qtest.moc"
