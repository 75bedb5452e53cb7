#pragma once

// Answers file dialogs as a person would, for widget tests that open them.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

// Answers the next file dialog: cancels it, or picks path. The answer is given once the dialog's
// own event loop surely runs and has read its folder, and given again every few ticks until the
// dialog is gone: on a busy machine the first one can come too early and be lost, which would leave
// exec() waiting for ever. A pick the dialog never takes ends in a cancel, so the test fails instead.
inline void answerDialog(const QString& path) {
    auto* poll = new QTimer;
    auto ticks = std::make_shared<int>(0);
    auto answered = std::make_shared<QPointer<QFileDialog>>();
    QObject::connect(poll, &QTimer::timeout, [poll, path, ticks, answered] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Only the dialog seen first is answered; once it is gone the poll ends.
        if (*ticks > 0 && (answered->isNull() || dialog != answered->data() || !dialog->isVisible())) {
            poll->stop();
            poll->deleteLater();
            return;
        }
        if (!dialog || !dialog->isVisible()) return;
        *answered = dialog;
        ++*ticks;
        if (*ticks == 1 && !path.isEmpty()) {
            // Into the file's own folder first: the dialog may have opened in a folder an earlier
            // test remembered and removed.
            dialog->setDirectory(QFileInfo(path).absolutePath());
            dialog->selectFile(QFileInfo(path).fileName());
        }
        // What a person types: the name box holds the path even while the folder model still loads
        // (selectFile alone leaves the selection empty until it has).
        if (!path.isEmpty())
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                if (name->text() != path) name->setText(path);
        if (*ticks < 5 || (*ticks - 5) % 10 != 0) return;
        // done(Accepted) as a person's OK does, without the dialog's own check of its file list,
        // which looks in a folder model that may still be loading on a busy machine.
        if (path.isEmpty() || *ticks > 200)
            dialog->reject();
        else
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
    poll->start(20);
}
