#include "qt/GameOptionsView.h"

#include "qt/Placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTextDocument>

GameOptionsView::GameOptionsView(GameOptions& options, ViewContext& context, QWidget* window)
    : options(options), context(context),
      commandLine(placeList(window, "CommandLine", 8, 210, 380)) {
    commandLine->setEditable(true);
    commandLine->setInsertPolicy(QComboBox::NoInsert);
    connect(commandLine, &QComboBox::editTextChanged, this, [this](const QString& text) {
        this->context.dispatch([this, text] { this->options.CommandLine.setText(text); });
    });
}

void GameOptionsView::create(QWidget* page) {
    rulesBox =
        place<QCheckBox>(page, "RulesBox", QStringLiteral("Load standart rules"), 3, 7, 118, 17);
    rulesBox->setToolTip(Qt::convertFromPlainText(GameOptions::rulesBoxTip(), Qt::WhiteSpacePre));
    placeLabel(page, "ExecutableLabel", QStringLiteral("Executable"), 3, 33, 53, 13);
    executableBox = placeList(page, "ExecutableBox", 65, 30, 405);

    connect(executableBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        context.dispatch([this, index] { options.ExecutableBox.setItemIndex(index); });
    });
    connect(rulesBox, &QCheckBox::toggled, this,
            [this](bool on) { context.dispatch([this, on] { options.RulesBox.setChecked(on); }); });
}

void GameOptionsView::render() {
    if (executableBox)
        if (const Control::Aspects changed = context.changes(options.ExecutableBox))
            ViewContext::renderCombo(executableBox, options.ExecutableBox,
                                     options.ExecutableBox.itemIndex(), changed);
    // The history's own selection is not shown: only new items refill it. Refilling the items
    // empties the combo's text, which then has to be written back.
    const bool historyChanged = context.changes(options.CommandLine.items) & Control::Items;
    if (historyChanged)
        ViewContext::renderCombo(commandLine, options.CommandLine.items, -1, Control::Items);
    // Rewriting the text the player is typing would move the caret to the end and drop the undo
    // steps, so a field is only rewritten when the model holds something else.
    if ((context.needsRender(options.CommandLine) || historyChanged) &&
        commandLine->currentText() != options.CommandLine.text()) {
        const QSignalBlocker block(commandLine);
        commandLine->setEditText(options.CommandLine.text());
    }
    if (rulesBox && context.needsRender(options.RulesBox)) {
        const QSignalBlocker block(rulesBox);
        rulesBox->setChecked(options.RulesBox.isChecked());
    }
}
