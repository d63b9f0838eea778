#pragma once

// QtTest's checks (QVERIFY, QCOMPARE and the QTRY_ waits built on them) report to QtTest's own log, which
// a GoogleTest program never opens: a failed check returned from the test quietly and the test passed,
// and every later wait ran to its end. Here they are GoogleTest assertions (fatal, as in QtTest: the test
// function returns), and each QTRY_ wait is bounded by its own time-out once (QtTest waits up to three
// times as long before it gives up). Every test program gets this header ahead of its own (precompiled).
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

#undef QVERIFY
#define QVERIFY(statement) ASSERT_TRUE(static_cast<bool>(statement)) << #statement
#undef QVERIFY2
#define QVERIFY2(statement, description)                                                                     \
    ASSERT_TRUE(static_cast<bool>(statement)) << #statement ": " << (description)
#undef QCOMPARE
#define QCOMPARE(actual, expected) ASSERT_EQ(actual, expected) << #actual " == " #expected
#undef QFAIL
#define QFAIL(message) FAIL() << (message)

#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                              \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return static_cast<bool>(expr); }, timeout))                         \
        << "not true within " << (timeout) << " ms: " #expr
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)
#undef QTRY_VERIFY2_WITH_TIMEOUT
#define QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, timeout)                                          \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return static_cast<bool>(expr); }, timeout))                         \
        << "not true within " << (timeout) << " ms: " #expr ": " << (messageExpression)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, 5000)
#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                                                   \
    do {                                                                                                     \
        static_cast<void>(QTest::qWaitFor([&]() { return (expr) == (expected); }, timeout));                 \
        ASSERT_EQ(expr, expected) << "not reached within " << (timeout) << " ms: " #expr;                    \
    } while (false)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 5000)
