/*
 * Checks which value a cvar has once the engine has gone through its start-up commands. Typed text
 * passes through splitCommandLine and engineCommands, and startupCvar then looks for the set
 * commands that the given engine family accepts.
 */
#include "launch/StartupCvars.h"

#include "launch/CommandLineSplit.h"

#include <gtest/gtest.h>

TEST(StartupCvars, TheLastSetThatRunsGivesTheValueAsEachEngineReadsIt) {
    using E = EngineFamily;
    struct Case {
        const char* typed;
        E engine;
        // No value means that no set command took effect, while an empty string means that one did
        // but named no value, as "+set fs_homepath" shows.
        std::optional<QString> homepath;
    };
    const std::optional<QString> none;
    const Case cases[] = {
        {"+set fs_homepath /srv/q3 +map q3dm1", E::Ioquake3, QStringLiteral("/srv/q3")},
        {"+set fs_homepath \"/tmp/a b\"", E::Ioquake3, QStringLiteral("/tmp/a b")},
        {"+set FS_HOMEPATH /a +set fs_homepath /b", E::Ioquake3, QStringLiteral("/b")},
        // ioquake3's start-up pass takes only "set" written so; Quake3e any case.
        {"+SET fs_homepath /a", E::Ioquake3, none},
        {"+SET fs_homepath /a", E::Unknown, none},
        {"+SET fs_homepath /a", E::Quake3e, QStringLiteral("/a")},
        {"+seta fs_homepath /a", E::Ioquake3, none},
        {"+set fs_homepath", E::Ioquake3, QString()},
        {"+set fs_homepath /a//comment", E::Ioquake3, QStringLiteral("/a")},
        {"+set fs_homepathx /a", E::Ioquake3, none},
        {"fs_homepath /a", E::Ioquake3, none},
    };
    // The engine is printed as a number beside the typed text, since the same text occurs with
    // several engines.
    for (const Case& c : cases)
        EXPECT_EQ(startupCvar(engineCommands(splitCommandLine(QString::fromUtf8(c.typed))),
                              u"fs_homepath", c.engine),
                  c.homepath)
            << c.typed << " / " << int(c.engine);
}

// The same set command counts with 40 commands after it and is ignored with 40 before it. As the
// 41st command it lies past what the engine reads, so its position decides, not the length of the
// line.
TEST(StartupCvars, ACommandPastWhatTheEngineReadsSetsNothing) {
    const QString typed =
        QStringLiteral("+set fs_homepath /x ") + QString(QStringLiteral("+wait ")).repeated(40);
    EXPECT_TRUE(startupCvar(engineCommands(splitCommandLine(typed)), u"fs_homepath",
                            EngineFamily::Ioquake3));
    const QString late =
        QString(QStringLiteral("+wait ")).repeated(40) + QStringLiteral("+set fs_homepath /x");
    EXPECT_FALSE(startupCvar(engineCommands(splitCommandLine(late)), u"fs_homepath",
                             EngineFamily::Ioquake3));
}
