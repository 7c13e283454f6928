#pragma once

#include <QCoreApplication>

// The engine's reasons are written in English, as marovexc shows them. A
// front end that speaks another language installs a translation of the
// context "EngineText" (the window: translations/marovex_engine_zh_CN.ts);
// the system's own words inside a reason stay as the system gives them.
class EngineText
{
    Q_DECLARE_TR_FUNCTIONS(EngineText)
};
