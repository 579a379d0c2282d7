/*
 * Checks the XML helpers on small documents built in memory or written to a temporary folder, and
 * the yes/no question helpers with scripted functions in place of a dialog. The attribute tests
 * run tables of text and expected value through elements with a single attribute. The question
 * tests share state that outlives a test: the installed question function and the static members
 * that record its calls. Each of them therefore installs what it needs before its first question,
 * and those that install a function take it out again at the end.
 */
#include "xmlhelpers.h"

#include "testsupport.h"
#include "qstringprinter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace xmlhelpers_test {

namespace {

// The element is created by doc but not inserted into its tree, so one document can serve all the
// cases of a test.
QDomElement elementWith(QDomDocument &doc, const QString &name, const QString &value)
{
    QDomElement e = doc.createElement(QStringLiteral("Window"));
    e.setAttribute(name, value);
    return e;
}

TEST(XmlDocuments, LoadAndAppend)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("view.xview"));
    ASSERT_TRUE(testsupport::writeBytes(good, "<?xml version=\"1.0\"?>\r\n<View version=\"3\"><Map/></View>\r\n"));
    const QDomDocument doc = loadDomDocument(good);
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("View"));
    EXPECT_EQ(doc.documentElement().attribute(QStringLiteral("version")), QStringLiteral("3"));

    const QString bad = dir.filePath(QStringLiteral("bad.xview"));
    ASSERT_TRUE(testsupport::writeBytes(bad, "<View><Map></View>"));
    // Map is still open when View ends, so the text is not well-formed. The loader answers this
    // with a null document, the same as for a file that does not exist.
    EXPECT_TRUE(loadDomDocument(bad).isNull());
    EXPECT_TRUE(loadDomDocument(dir.filePath(QStringLiteral("missing.xview"))).isNull());

    QDomDocument out;
    QDomNode root = out.appendChild(out.createElement(QStringLiteral("View")));
    appendTextElement(out, root, QStringLiteral("Title"), QStringLiteral("T < S & 5"));
    // An indent of -1 makes Qt write no line breaks or spaces between elements, so the whole
    // output can be compared as one string.
    EXPECT_EQ(out.toString(-1), QStringLiteral("<View><Title>T &lt; S &amp; 5</Title></View>"));
}

TEST(XmlAttributes, TypedReadsWithDefaults)
{
    QDomDocument doc;
    // Only a capital "T" reads as true. The default passed is true, so each false shows that the
    // text decided: even an empty attribute counts as present and does not fall back to the
    // default.
    struct BoolCase { const char *value; bool expected; } bools[] = {
        {"T", true}, {"t", false}, {"true", false}, {"F", false}, {"", false}};
    for (const BoolCase &c : bools) {
        EXPECT_EQ(boolAttribute(elementWith(doc, QStringLiteral("a"), QLatin1String(c.value)), QStringLiteral("a"), true),
                  c.expected)
            << c.value;
    }
    // An element without attributes, the one case in which the flag and integer readers return the
    // caller's default.
    const QDomElement none = doc.createElement(QStringLiteral("Window"));
    EXPECT_TRUE(boolAttribute(none, QStringLiteral("a"), true));
    EXPECT_FALSE(boolAttribute(none, QStringLiteral("a"), false));

    // Here text that is present but unusable does give the default. "inf" and "nan" are in the
    // table because Qt parses them as numbers, yet they must come out as 7.0 too.
    struct DoubleCase { const char *value; double expected; } doubles[] = {
        {"2.5", 2.5}, {"-1e-3", -1e-3}, {"inf", 7.0}, {"abc", 7.0}, {"", 7.0}, {"nan", 7.0}};
    for (const DoubleCase &c : doubles) {
        EXPECT_EQ(doubleAttribute(elementWith(doc, QStringLiteral("d"), QLatin1String(c.value)), QStringLiteral("d"), 7.0),
                  c.expected)
            << c.value;
    }
    EXPECT_EQ(doubleAttribute(none, QStringLiteral("d"), 7.0), 7.0);

    // Integers are read as floating point and cut towards zero: "-2.9" gives -2 and "1e3" gives
    // 1000. Values beyond the range of int stop at its limits, since a plain conversion would be
    // undefined. Unreadable text gives 0, not the default 5.
    struct IntCase { const char *value; int expected; } ints[] = {
        {"2.9", 2}, {"-2.9", -2}, {"", 0}, {"abc", 0}, {"12", 12}, {"1e3", 1000},
        {"1e20", std::numeric_limits<int>::max()}, {"-1e20", std::numeric_limits<int>::min()}};
    for (const IntCase &c : ints) {
        EXPECT_EQ(intAttribute(elementWith(doc, QStringLiteral("i"), QLatin1String(c.value)), QStringLiteral("i"), 5),
                  c.expected)
            << c.value;
    }
    EXPECT_EQ(intAttribute(none, QStringLiteral("i"), 5), 5);

    EXPECT_EQ(stringAttribute(elementWith(doc, QStringLiteral("s"), QStringLiteral("x y")), QStringLiteral("s"),
                              QStringLiteral("d")),
              QStringLiteral("x y"));
    EXPECT_EQ(stringAttribute(none, QStringLiteral("s"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(XmlHelpers, SdnUrnFromUrl)
{
    // The last part is the term and the part two before it the collection: "P01/current/X" gives
    // P01 and X. One slash at the end adds no part, and text with fewer than three parts gives an
    // empty result.
    struct Case { const char *url; const char *urn; } cases[] = {
        {"http://vocab.nerc.ac.uk/collection/P01/current/PSALST01/", "SDN:P01::PSALST01"},
        {"https://vocab.nerc.ac.uk/collection/P35/current/EPC00001", "SDN:P35::EPC00001"},
        {"P01/current/X", "SDN:P01::X"},
        {"a/b", ""},
        {"no slashes", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sdnUrnFromUrl(QLatin1String(c.url)), QLatin1String(c.urn)) << c.url;
}

// A question function that answers from a script and counts the questions.
struct ScriptedQuestions
{
    // Static, so that its address can be installed as a plain function pointer.
    static YesNoAnswer ask(QWidget *, const QString &title, const QString &text, bool withCancel)
    {
        ++asked;
        lastTitle = title + QLatin1Char('|') + text;
        lastWithCancel = withCancel;
        return answer;
    }
    // The counter carries over from test to test, so a test that checks it has to set it to 0
    // first.
    static inline int asked = 0;
    static inline QString lastTitle;
    static inline bool lastWithCancel = false;
    static inline YesNoAnswer answer = YesNoAnswer::Yes;
};

TEST(XmlHelpers, AskYesNoWithNobodyToAsk)
{
    // The default answers as if asking were switched off.
    setYesNoQuestion(nullptr);
    bool keepAsking = true;
    EXPECT_EQ(askYesNo(nullptr, QStringLiteral("T"), QStringLiteral("Q")), YesNoAnswer::No);
    EXPECT_EQ(askYesNo(nullptr, QStringLiteral("T"), QStringLiteral("Q"), nullptr, true), YesNoAnswer::Cancel);
    EXPECT_EQ(askYesNo(nullptr, QStringLiteral("T"), QStringLiteral("Q"), &keepAsking, false), YesNoAnswer::No);
    // The No that was given without asking clears the flag just as a user's No does.
    EXPECT_FALSE(keepAsking);
}

TEST(XmlHelpers, AskYesNoPutsTheQuestionThroughTheInstalledFunction)
{
    setYesNoQuestion(&ScriptedQuestions::ask);
    ScriptedQuestions::asked = 0;

    // Yes keeps the flag; the question and the Cancel choice reach the function.
    bool keepAsking = true;
    ScriptedQuestions::answer = YesNoAnswer::Yes;
    EXPECT_EQ(askYesNo(nullptr, QStringLiteral("Title"), QStringLiteral("Text"), &keepAsking, true), YesNoAnswer::Yes);
    EXPECT_TRUE(keepAsking);
    EXPECT_EQ(ScriptedQuestions::lastTitle, QStringLiteral("Title|Text"));
    EXPECT_TRUE(ScriptedQuestions::lastWithCancel);

    // After a No the flag is cleared and nobody is asked again.
    ScriptedQuestions::answer = YesNoAnswer::No;
    EXPECT_EQ(askYesNo(nullptr, QStringLiteral("T"), QStringLiteral("Q"), &keepAsking, false), YesNoAnswer::No);
    EXPECT_FALSE(keepAsking);
    // The script would now say Yes, so the No and Cancel that follow can come only from the
    // cleared flag. The count stays at 2, for the first Yes and the first No.
    ScriptedQuestions::answer = YesNoAnswer::Yes;
    EXPECT_EQ(askYesNo(nullptr, QStringLiteral("T"), QStringLiteral("Q"), &keepAsking, false), YesNoAnswer::No);
    EXPECT_EQ(askYesNo(nullptr, QStringLiteral("T"), QStringLiteral("Q"), &keepAsking, true), YesNoAnswer::Cancel);
    EXPECT_EQ(ScriptedQuestions::asked, 2);

    // Without a flag every call asks.
    EXPECT_EQ(askYesNo(nullptr, QStringLiteral("T"), QStringLiteral("Q")), YesNoAnswer::Yes);
    EXPECT_EQ(ScriptedQuestions::asked, 3);

    // Installing a function returns the one it replaces, so this line checks that and also removes
    // the script.
    EXPECT_EQ(setYesNoQuestion(nullptr), &ScriptedQuestions::ask);
}

// The default button a question names reaches the question function only
// while that question is put.
TEST(XmlHelpers, AskYesNoCancelNamesItsDefaultButton)
{
    // Static because the lambda below may not capture anything if it is to convert to a function
    // pointer.
    static YesNoAnswer seenDefault;
    static bool seenCancel;
    setYesNoQuestion(nullptr);
    // The named default is not an answer in itself: with nobody to ask, the result is Cancel
    // although Yes was named.
    EXPECT_EQ(askYesNoCancel(nullptr, QStringLiteral("T"), QStringLiteral("Q"), YesNoAnswer::Yes),
              YesNoAnswer::Cancel);
    setYesNoQuestion([](QWidget *, const QString &, const QString &, bool withCancel) {
        seenDefault = yesNoDefaultAnswer(withCancel);
        seenCancel = withCancel;
        return YesNoAnswer::No;
    });
    EXPECT_EQ(askYesNoCancel(nullptr, QStringLiteral("T"), QStringLiteral("Q"), YesNoAnswer::Yes),
              YesNoAnswer::No);
    EXPECT_EQ(seenDefault, YesNoAnswer::Yes);
    EXPECT_TRUE(seenCancel);
    // askYesNo names no default, so the function sees Cancel when that choice is offered and No
    // otherwise. The Yes named by the earlier call must not linger.
    askYesNo(nullptr, QStringLiteral("T"), QStringLiteral("Q"), nullptr, true);
    EXPECT_EQ(seenDefault, YesNoAnswer::Cancel);
    askYesNo(nullptr, QStringLiteral("T"), QStringLiteral("Q"));
    EXPECT_EQ(seenDefault, YesNoAnswer::No);
    setYesNoQuestion(nullptr);
}

} // namespace

} // namespace xmlhelpers_test
