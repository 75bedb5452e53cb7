#pragma once

#include <QDialog>
#include <QImage>
#include <QUrl>

#include <array>

class TQorButton;

// The help centre: nine topic buttons, each opening its page (a web address of the
// installation, else the local guide); a topic with neither is disabled.
class THelpForm : public QDialog {
    Q_OBJECT
public:
    THelpForm(const std::array<QUrl, 9>& topics, QWidget* parent = nullptr);
    TQorButton* topicButton(int k) const { return m_topics[std::size_t(k)]; }

signals:
    void topicOpened(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QImage m_background;
    std::array<TQorButton*, 9> m_topics{};
};
