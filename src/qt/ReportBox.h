#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

// The error report's box: the style's error icon, the text beside it, OK below, as the toolkit's
// message box shows them. The text sits in a read-only view that lays out and draws only the
// lines on screen and scrolls past the screen's size: a report that names thousands of archives
// opens as soon as a short one, where a message box lays its text out several times over and
// grows taller than the screen. The text can be selected and copied.
class ReportBox : public QDialog {
    Q_OBJECT

public:
    ReportBox(const QString& caption, const QString& text, QWidget* owner);

    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* view = nullptr;
};
