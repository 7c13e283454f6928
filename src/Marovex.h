#pragma once

#include <QMainWindow>

namespace Ui {
class MarovexClass;
}

// The one main window: the input list, the output field and the four
// commands. It keeps no data of its own; the widgets hold it.
class Marovex : public QMainWindow
{
    Q_OBJECT

public:
    explicit Marovex(QWidget *parent = nullptr);
    ~Marovex() override;

public slots:
    void onBtnAddFileClicked();
    void onBtnRemoveFileClicked();
    void onBtnBrowseClicked();
    void onBtnStartClicked();

private:
    Ui::MarovexClass *ui;
};
