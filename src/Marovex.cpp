#include "Marovex.h"
#include "ui_Marovex.h"

#include <QAbstractButton>

Marovex::Marovex(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MarovexClass)
{
    ui->setupUi(this);

    connect(ui->btnAddFile, &QAbstractButton::clicked, this, &Marovex::onBtnAddFileClicked);
    connect(ui->btnRemoveFile, &QAbstractButton::clicked, this, &Marovex::onBtnRemoveFileClicked);
    connect(ui->btnBrowse, &QAbstractButton::clicked, this, &Marovex::onBtnBrowseClicked);
    connect(ui->btnStart, &QAbstractButton::clicked, this, &Marovex::onBtnStartClicked);
}

Marovex::~Marovex()
{
    delete ui;
}

void Marovex::onBtnAddFileClicked()
{
}

void Marovex::onBtnRemoveFileClicked()
{
}

void Marovex::onBtnBrowseClicked()
{
}

void Marovex::onBtnStartClicked()
{
}
