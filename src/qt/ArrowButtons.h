#pragma once

#include <QWidget>

class QToolButton;

// Two stacked arrow buttons with no text field attached: the up-down of the tuning page.
class ArrowButtons : public QWidget {
    Q_OBJECT
public:
    explicit ArrowButtons(QWidget* parent = nullptr);

signals:
    void upClicked();
    void downClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up;
    QToolButton* down;
};
