#include "qt/GameOptionsView.h"

#include "qt/Placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QTextDocument>
#include <exception>

GameOptionsView::GameOptionsView(GameOptions& options, ViewContext& context, QWidget* window,
                                 std::function<QString(int)> engineTip)
    : options(options), context(context),
      // A version text is whatever the file holds: shown as it is, never read as markup.
      engineTip([tip = std::move(engineTip)](int index) {
          const QString text = tip ? tip(index) : QString();
          return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
      }),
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
    // Read from the engine's file when first asked for, not while the window starts.
    executableBox = placeList(page, "ExecutableBox", 65, 30, 405, engineTip);
    executableBox->installEventFilter(this);

    connect(executableBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        context.dispatch([this, index] { options.ExecutableBox.setItemIndex(index); });
    });
    connect(rulesBox, &QCheckBox::toggled, this,
            [this](bool on) { context.dispatch([this, on] { options.RulesBox.setChecked(on); }); });
}

bool GameOptionsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == executableBox && event->type() == QEvent::ToolTip) {
        // Asked for from inside Qt's event handling, where an exception must not arrive.
        QString tip;
        try {
            tip = engineTip(executableBox->currentIndex());
        } catch (const std::exception&) {
        }
        executableBox->setToolTip(tip);
    }
    return QObject::eventFilter(watched, event);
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
