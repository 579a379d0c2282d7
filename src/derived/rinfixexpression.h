#ifndef RINFIXEXPRESSION_H
#define RINFIXEXPRESSION_H

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

// Converts a typed infix formula into the blank-separated postfix text of
// expression and macro variables. The grammar, from the lowest level up:
//
//     program        { range ";" } { variable "=" arithmetic ";" } arithmetic
//     range          variable "[" [number] "," [number] "]"
//     arithmetic     if-then-else | additive
//     if-then-else   "if(" or ")then(" arithmetic ")else(" arithmetic ")"
//     additive       multiplicative { ("+" | "-") multiplicative }
//     multiplicative unary { ("*" | "/") unary }
//     unary          [ "+" | "-" ] power
//     power          operand [ "^" unary ]
//     operand        "(" arithmetic ")" | function | variable | number
//     or             and { "|" and },  and: relation { "&" relation }
//     relation       arithmetic relop arithmetic | "(" or ")" | "!" relation
//
// A sign binds weaker than a power and powers group to the right, as in
// mathematics: -2^2 is -4 and 2^3^2 is 512. "**" is another spelling of
// "^"; blanks, tabs and line breaks are dropped before parsing, so they never
// separate tokens.
//
// Each level returns the postfix text of what it recognised and moves pos
// past it, or returns an empty text and leaves pos where it was.
class RInfixExpression
{
public:
    enum {
        MaxLength = 4000,       // characters of the typed formula
        MaxBracketDepth = 100,  // nested "(" and "["
        MaxRecursion = 2000,    // grammar levels active at once
        MaxSteps = 2000000      // grammar levels entered by one conversion
    };

    // The postfix text, or an empty string when the formula cannot be
    // converted in full; then the reason and where it was found (a position
    // counted from 1 in the typed formula) are the thread's last error.
    static QString toPostfix(const QString &infix);

private:
    using Level = QString (RInfixExpression::*)(const QString &, int &);

    RInfixExpression() = default;

    QString parseProgram(const QString &text, int &pos);
    QString parseRange(const QString &text, int &pos);
    QString parseAssignment(const QString &text, int &pos);
    QString parseArithmetic(const QString &text, int &pos);
    QString parseIfThenElse(const QString &text, int &pos);
    QString parseAdditive(const QString &text, int &pos);
    QString parseMultiplicative(const QString &text, int &pos);
    QString parseUnary(const QString &text, int &pos);
    QString parsePower(const QString &text, int &pos);
    QString parseOperand(const QString &text, int &pos);
    QString parseFunction(const QString &text, int &pos);
    QString parseVariable(const QString &text, int &pos);
    QString parseNumber(const QString &text, int &pos);
    QString parseOr(const QString &text, int &pos);
    QString parseAnd(const QString &text, int &pos);
    QString parseRelation(const QString &text, int &pos);
    QString parseBinaryLevel(const QString &text, int &pos, const char *operatorChars,
                             Level nextLevel);

    class Guard;
    friend class Guard;

    // Keeps the reason found farthest into the text: the earlier ones are
    // usually the alternatives that a later one superseded.
    void note(int pos, const QString &reason);
    QString where(int pos) const;
    QString typed(QChar c, int pos) const;
    bool checkBrackets(const QString &text);
    QString reasonForLeftover(const QString &text, int pos) const;

    QString m_typed;
    QVector<int> m_origin; // position in the typed formula of each parsed character
    int m_depth = 0;
    int m_steps = 0;
    QString m_abort;
    int m_reasonPos = -1;
    QString m_reason;
    QHash<int, QPair<QString, int>> m_arithmetic; // by start: the term and its end
};

#endif
