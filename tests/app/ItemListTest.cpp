/*
 * Checks the list controls: where items go, and how the selection, check marks and tags follow
 * them. A list given a Collation places items by it, ignoring case and keeping equal texts in the
 * order they were added; a list without one appends. Many tests build the same list twice, with
 * add() one by one and with addAll() in one batch, and take the first as the answer for the
 * second. Others compare Collation's sort keys with its direct comparison and with QCollator.
 */
#include "app/controls/ItemList.h"

#include "base/Error.h"
#include "support/ErrorOf.h"

#include <QCollator>
#include <gtest/gtest.h>

namespace {

// A fixed locale, so the expected orders do not depend on the machine's settings.
const Collation english{QLocale(QLocale::English, QLocale::UnitedStates)};
const QString placeholder = QStringLiteral("-=List of maps=-");

QStringList texts(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* t : list)
        out.append(QString::fromUtf8(t));
    return out;
}

TEST(SortedList, InsertsEachItemAtItsPlaceIgnoringCaseAndKeepsTheSelection) {
    DropDownList maps(&english);
    maps.setPinnedFirst(placeholder);
    maps.add(placeholder);
    maps.setItemIndex(0);
    // add returns the place the item took. ctf1 goes to 1, right behind the pinned placeholder,
    // and pushes q3dm1 to 2 and Q3DM2 to 3.
    EXPECT_EQ(maps.add("q3dm1"), 1);
    EXPECT_EQ(maps.add("Q3DM2"), 2);
    EXPECT_EQ(maps.add("ctf1"), 1);
    EXPECT_EQ(maps.items(), texts({"-=List of maps=-", "ctf1", "q3dm1", "Q3DM2"}));
    EXPECT_EQ(maps.itemIndex(), 0);
    EXPECT_EQ(maps.text(), placeholder);
}

TEST(SortedList, SelectedItemFollowsInsertionsBeforeIt) {
    CheckListBox configs(&english);
    configs.add("b.cfg");
    configs.setItemIndex(0);
    configs.setChecked(0, true);
    // A.cfg goes in at 0 and b.cfg moves to 1. The selection and the check mark belong to the
    // item, not to its row, so both move with it.
    configs.add("A.cfg");
    EXPECT_EQ(configs.itemIndex(), 1);
    EXPECT_EQ(configs.item(1), "b.cfg");
    EXPECT_TRUE(configs.isChecked(1));
    EXPECT_FALSE(configs.isChecked(0));
}

TEST(SortedList, PlaceholderStaysFirstAheadOfPunctuationThatSortsBeforeIt) {
    // Single and batch adding each have to respect the pin, so both are tried. The placeholder
    // starts with '-', and by plain sorting some of these names could come before it.
    for (bool batch : {false, true}) {
        DropDownList maps(&english);
        maps.setPinnedFirst(placeholder);
        maps.add(placeholder);
        maps.setItemIndex(0);
        const QStringList names = texts({"_test", "!arena", "(cpm)", "0map", "zz"});
        if (batch)
            maps.addAll(names);
        else
            for (const QString& n : names)
                maps.add(n);
        EXPECT_EQ(maps.item(0), placeholder) << "batch " << batch;
        EXPECT_EQ(maps.itemIndex(), 0);
        EXPECT_EQ(maps.count(), 6);
    }
}

const QLocale locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                           QLocale(QLocale::German, QLocale::Germany)};

TEST(SortedList, OrderIgnoresCaseInEveryLocale) {
    struct Case {
        QStringList added;
        QStringList sorted;
    };
    const Case cases[] = {
        {texts({"q3dm1", "Q3DM2", "ctf1"}), texts({"ctf1", "q3dm1", "Q3DM2"})},
        {texts({"B.cfg", "a.cfg"}), texts({"a.cfg", "B.cfg"})},
        {texts({"ZZ", "b", "A", "y"}), texts({"A", "b", "y", "ZZ"})},
    };
    for (const QLocale& locale : locales) {
        const Collation order(locale);
        for (const Case& c : cases) {
            ItemList single(&order);
            ItemList batch(&order);
            for (const QString& t : c.added)
                single.add(t);
            batch.addAll(c.added);
            EXPECT_EQ(single.items(), c.sorted) << locale.name().toStdString();
            EXPECT_EQ(batch.items(), c.sorted) << locale.name().toStdString();
        }
    }
}

TEST(SortedList, BatchAddGivesTheSameOrderAsAddingOneByOne) {
    const QStringList names = texts({"q3dm1", "Q3DM2", "ctf1", "Ätsch", "b", "B", "a10", "a2", "",
                                     "zz", "q3dm1", "_x", "ä", "A", "ß", "SS"});
    for (const QLocale& locale : locales) {
        const Collation order(locale);
        ItemList single(&order);
        ItemList batch(&order);
        // A selected item in the middle, so that names are added on both sides of it and the
        // selection has to move the same distance in both lists.
        single.add("m");
        batch.add("m");
        single.setItemIndex(0);
        batch.setItemIndex(0);
        for (const QString& n : names)
            single.add(n);
        batch.addAll(names);
        EXPECT_EQ(batch.items(), single.items()) << locale.name().toStdString();
        EXPECT_EQ(batch.itemIndex(), single.itemIndex());
        EXPECT_EQ(batch.item(batch.itemIndex()), "m");
    }
}

TEST(SortedList, KeysWorkedOutOnSeveralThreadsGiveTheOrderOfKeysWorkedOutOnOne) {
    // Enough texts that every thread gets a share; each collator of its own must make the keys
    // the first one makes.
    const QStringList stems = texts({"q3dm", "Q3DM", "ctf", "Ätsch", "b", "B", "a1", "", "zz", "_x",
                                     "ä", "A", "ß", "SS", "ǅ", "ﬃ"});
    QStringList names;
    // The 16 stems and 700 numbers repeat as pairs after 2800 texts, so 9000 names contain every
    // text at least three times, and the keys of equal texts are compared as well.
    for (int i = 0; names.size() < 9000; ++i)
        names.append(stems[i % stems.size()] + QString::number(i % 700));
    for (const QLocale& locale : locales) {
        const Collation order(locale);
        const Collation::Keys single = order.sortKeys(names);
        for (int threads : {2, 3, 8}) {
            const Collation::Keys spread = order.sortKeys(names, threads);
            // Each key takes its text's place among the others exactly as the single one does.
            for (qsizetype i = 0; i < single.size(); i += 7)
                for (qsizetype j = 0; j < single.size(); j += 13)
                    ASSERT_EQ(spread[i].compare(spread[j]), single[i].compare(single[j]))
                        << locale.name().toStdString() << ' ' << threads << ' ' << i << ' ' << j;
        }
    }
}

// Comparison functions promise a sign, not a size, so results from different ones are reduced to
// -1, 0 or 1 before they are compared.
int sign(int n) {
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

TEST(SortedList, OrderIsQtsCaseInsensitiveCollationInEveryLocale) {
    // Locales whose rules move Latin letters (Danish "aa", Czech "ch", Lithuanian "y", Turkish
    // dotless i, Swedish and German umlauts, Hungarian "dzs", Spanish "ñ") and others, against
    // texts that tell them apart: comparing two texts and comparing their keys must both give
    // exactly what Qt's own collator gives.
    const QStringList words =
        texts({"",      "a",   "A",     "aa",    "Aa",    "ab",     "å",    "Å",    "ä",    "ae",
               "b",     "c",   "ch",    "Ch",    "ci",    "cz",     "h",    "i",    "I",    "ı",
               "İ",     "j",   "y",     "z",     "zz",    "ö",      "oe",   "ñ",    "nz",   "dz",
               "dzs",   "dzz", "ß",     "ss",    "SS",    "st",     "é",    "e",    "f",    "-",
               "_",     " ",   "!",     "0",     "1",     "10",     "2",    "a-b",  "a_b",  "ab1",
               "ab10",  "ab2", "map_x", "Map-X", "ǅ",     "ﬃ",      "ffi",  "日本", "中文", "Ωmega",
               "ωmega", "я",   "Я",     "q3dm1", "Q3DM1", "q3dm10", "q3dm2"});
    const QLocale::Language languages[] = {
        QLocale::English,    QLocale::German,   QLocale::Danish,  QLocale::Czech,
        QLocale::Lithuanian, QLocale::Turkish,  QLocale::Swedish, QLocale::Hungarian,
        QLocale::Spanish,    QLocale::Japanese, QLocale::Chinese, QLocale::Russian,
        QLocale::Serbian,    QLocale::French,   QLocale::Polish,  QLocale::Greek};
    for (const QLocale::Language language : languages) {
        const QLocale locale(language);
        QCollator qt(locale);
        // Set out in full because these are the rules Collation must match: case is ignored,
        // digits are compared as characters, so "10" comes before "2", and punctuation counts, so
        // "a-b" differs from "ab".
        qt.setCaseSensitivity(Qt::CaseInsensitive);
        qt.setNumericMode(false);
        qt.setIgnorePunctuation(false);
        const Collation order(locale);
        const Collation::Keys keys = order.sortKeys(words);
        // Every pair is compared in both directions and every word with itself, so a comparison
        // that is not symmetric shows up too.
        for (qsizetype i = 0; i < words.size(); ++i)
            for (qsizetype j = 0; j < words.size(); ++j) {
                // Qt puts an empty text first without asking ICU (its own keys put it level
                // with a text of only ignorable characters); every other text here has a weight.
                const int expected = sign(qt.compare(words[i], words[j]));
                ASSERT_EQ(sign(order.compare(words[i], words[j])), expected)
                    << locale.name().toStdString() << ' ' << words[i].toStdString() << ' '
                    << words[j].toStdString();
                ASSERT_EQ(sign(keys[i].compare(keys[j])), expected)
                    << locale.name().toStdString() << ' ' << words[i].toStdString() << ' '
                    << words[j].toStdString();
            }
    }
}

TEST(SortedList, ABatchSortedInPartsOnSeveralThreadsGivesTheOrderOfAddingOneByOne) {
    // Many texts equal but for case, so that a merge taking equals out of order shows.
    QStringList names;
    // Each number from 0 to 499 occurs 12 times, some as "Map" and some as "map": number 0 comes
    // as Map0, map0, map0, Map0 and so on. As these are equal to the collation, only their order
    // of adding decides, and the batch has to keep it even where its sorted parts are joined.
    for (int i = 0; names.size() < 6000; ++i)
        names.append((i % 3 == 0 ? QStringLiteral("Map%1") : QStringLiteral("map%1")).arg(i % 500));
    for (const QLocale& locale : locales) {
        const Collation order(locale);
        ItemList single(&order);
        ItemList batch(&order);
        for (const QString& n : names)
            single.add(n);
        batch.addAll(names);
        EXPECT_EQ(batch.items(), single.items()) << locale.name().toStdString();
    }
}

// Each item's tag read back beside its text, as "text=tag".
QStringList tagged(const ItemList& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.item(i) + u'=' + QString::number(list.tag(i)));
    return out;
}

TEST(ItemList, TagsStayWithTheirItemsThroughSortingAddsAndRemovals) {
    // A null order gives the unsorted list, so the same steps check both kinds.
    for (const Collation* order : {static_cast<const Collation*>(nullptr), &english}) {
        ItemList maps(order);
        maps.setPinnedFirst(placeholder);
        maps.add(placeholder);
        maps.addAll(texts({"q3dm7", "ctf1", "Q3DM7", "a", "ctf1"}), {4, 3, 2, 1, 0});
        maps.addAll(texts({"b", "ctf1"}), {5, 6});
        maps.addAll(texts({"untagged"}));
        // The three ctf1 items keep the order they were added in, giving tags 3, 0, 6, so tags
        // take no part in sorting. Items added without a tag read -1.
        const QStringList expected =
            order ? texts({"-=List of maps=-=-1", "a=1", "b=5", "ctf1=3", "ctf1=0", "ctf1=6",
                           "q3dm7=4", "Q3DM7=2", "untagged=-1"})
                  : texts({"-=List of maps=-=-1", "q3dm7=4", "ctf1=3", "Q3DM7=2", "a=1", "ctf1=0",
                           "b=5", "ctf1=6", "untagged=-1"});
        EXPECT_EQ(tagged(maps), expected) << (order ? "sorted" : "unsorted");
        maps.remove(1);
        // The place add returns is used to build the expected list: 2 when sorted, behind b, and 8
        // when unsorted, at the end.
        const int c = maps.add("c");
        QStringList after = expected;
        after.removeAt(1);
        after.insert(c, "c=-1");
        EXPECT_EQ(tagged(maps), after);
        maps.clear();
        maps.add("x");
        // The cleared list had a tag for its first row; a new item in that row must not inherit
        // it.
        EXPECT_EQ(maps.tag(0), -1);
    }
}

TEST(ItemList, TagsThatDoNotMatchTheItemsAreRefusedAndAddNothing) {
    ItemList maps(&english);
    // Two texts with one tag. The sizes are checked before anything is added, so the list is still
    // empty after the error.
    EXPECT_TRUE(errorOf([&] { maps.addAll(texts({"a", "b"}), {1}); }));
    EXPECT_EQ(maps.count(), 0);
}

TEST(UnsortedList, AppendsInsertsAndRemovesKeepingTheOthersInOrder) {
    ListBox mods;
    mods.addAll(texts({"b", "a"}));
    mods.add("c");
    EXPECT_EQ(mods.items(), texts({"b", "a", "c"}));
    mods.setItemIndex(1);
    // Inserting before the selected "a" moves the index from 1 to 2, and removing that row moves
    // it back to 1.
    mods.insert(0, "first");
    EXPECT_EQ(mods.itemIndex(), 2);
    mods.remove(0);
    EXPECT_EQ(mods.items(), texts({"b", "a", "c"}));
    EXPECT_EQ(mods.itemIndex(), 1);
    // This removes the selected item itself. The selection is cleared and does not pass to the
    // item that takes its row.
    mods.remove(1);
    EXPECT_EQ(mods.itemIndex(), -1);
    mods.add("b");
    EXPECT_EQ(mods.items(), texts({"b", "c", "b"})) << "duplicates are allowed";
}

TEST(ItemList, ClearLeavesNoItemsNoChecksAndNoSelection) {
    CheckListBox configs(&english);
    configs.addAll(texts({"a.cfg", "b.cfg"}));
    configs.setChecked(1, true);
    configs.setItemIndex(1);
    configs.clear();
    EXPECT_EQ(configs.count(), 0);
    EXPECT_EQ(configs.itemIndex(), -1);
    // The same text was checked before the clear; the check mark must not come back with it.
    configs.add("b.cfg");
    EXPECT_FALSE(configs.isChecked(0));
}

TEST(ItemList, IndexOutsideTheListIsAnErrorOnReadAndNoSelectionOnSelect) {
    ListBox mods;
    mods.add("a");
    // Selecting outside the list clears the selection without an error, while reading, removing or
    // inserting there throws.
    mods.setItemIndex(5);
    EXPECT_EQ(mods.itemIndex(), -1);
    mods.setItemIndex(-7);
    EXPECT_EQ(mods.itemIndex(), -1);
    for (int bad : {-1, 1}) {
        EXPECT_EQ(errorOf([&] { mods.item(bad); }),
                  QStringLiteral("List index out of bounds (%1)").arg(bad));
    }
    EXPECT_THROW(mods.remove(1), Error);
    EXPECT_THROW(mods.insert(2, "x"), Error);
    ItemList sorted(&english);
    // 0 would be a valid place in an empty list; it is refused because a sorted list chooses the
    // place itself.
    EXPECT_THROW(sorted.insert(0, "x"), Error);
}

TEST(ItemList, EveryChangeMovesTheRevisionAndAnUnchangedSettingDoesNot) {
    ListBox mods;
    const quint64 start = mods.revision();
    // The selection of a new list is already -1, so this changes nothing and must not move the
    // revision.
    mods.setItemIndex(-1);
    EXPECT_EQ(mods.revision(), start);
    mods.add("a");
    EXPECT_GT(mods.revision(), start);
    const quint64 afterAdd = mods.revision();
    mods.setItemIndex(0);
    EXPECT_GT(mods.revision(), afterAdd);
}

} // namespace
