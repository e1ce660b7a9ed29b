/*
 * Answers the program's requests for dialogs with modal Qt windows. Each call blocks in exec,
 * which runs its own event loop until the user answers, and then turns the outcome into a plain
 * return value. The owner is the parent of every dialog and may be null, which gives a window
 * without a parent.
 */
#include "qt/QtDialogs.h"

#include "app/ErrorReport.h"
#include "qt/ReportBox.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

int showBox(QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text,
            QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, owner);
    // Plain text: a message may hold file names, which must not be read as markup.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

void QtDialogs::showError(const QString& text) {
    // An error's text can name every archive that a Get could not read.
    ReportBox box(ErrorReport::caption, text, owner);
    box.exec();
}

void QtDialogs::showMessage(const QString& text, const QString& caption) {
    showBox(owner, QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
}

bool QtDialogs::askYesNo(const QString& text, const QString& caption) {
    // Escape or closing the box counts as No, since No is the only rejecting button.
    return showBox(owner, QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtDialogs::askToProceed(const QString& text, const QString& caption, const QString& proceed,
                             const QString& cancel) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    QPushButton* proceedButton = box.addButton(proceed, QMessageBox::AcceptRole);
    QPushButton* cancelButton = box.addButton(cancel, QMessageBox::RejectRole);
    // Cancel is both default and escape button, so neither Return on the fresh box nor closing it
    // proceeds.
    box.setDefaultButton(cancelButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    // For buttons with texts of their own the result of exec is no standard button, so the clicked
    // one is compared.
    return box.clickedButton() == proceedButton;
}

std::optional<QStringList> QtDialogs::chooseFiles(const OpenFiles& request) {
    QFileDialog dialog(owner);
    dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                           : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(request.initialFolder);
    // Splits at the first bar into name and pattern: "Zip files|*.zip" has its bar at 9 and
    // becomes "Zip files (*.zip)". A filter without a bar is passed on unchanged.
    const qsizetype bar = request.filter.indexOf(u'|');
    dialog.setNameFilter(bar < 0 ? request.filter
                                 : QStringLiteral("%1 (%2)").arg(request.filter.left(bar),
                                                                 request.filter.mid(bar + 1)));
    dialog.setDefaultSuffix(request.defaultExtension.startsWith(u'.')
                                ? request.defaultExtension.mid(1)
                                : request.defaultExtension);
    // Cancelling gives nullopt rather than an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles();
}
