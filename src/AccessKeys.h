#pragma once

#include <QChar>
#include <QString>

// text with the access key letter (Alt+letter), written as desktop software
// in its language writes it: a translation that marks its own key ("&Add")
// keeps it; a Chinese text takes the letter in brackets after it, before a
// closing colon or ellipsis, as Qt's own Chinese translations do
// ("添加(&A)", "输出文件(&O)：", "浏览(&B)...").
QString withAccessKey(const QString &text, QChar letter);
