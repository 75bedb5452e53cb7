#pragma once

// Answers message boxes as a person would, for widget tests whose work ends in one.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// Answers every message box that comes up with its default (OK / Yes) button, for as long as
// owner lives.
inline void acceptMessageBoxes(QObject* owner) {
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (QPushButton* b = box->defaultButton())
                b->click();
            else
                box->accept();
        }
    });
    poll->start(20);
}
