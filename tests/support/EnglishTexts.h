#pragma once

#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The English texts for the whole program, installed once, so that notices read as the operator sees them;
// the application owns the translator.
inline void InstallEnglishTexts()
{
    static VMSTranslator* const english = [] {
        auto* translator = new VMSTranslator(QCoreApplication::instance());
        translator->LoadLanguage(QStringLiteral("en"));
        QCoreApplication::installTranslator(translator);
        return translator;
    }();
    Q_UNUSED(english);
}

// Installs the English texts before a program's first test (AddGlobalTestEnvironment).
class EnglishTextsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InstallEnglishTexts(); }
};
