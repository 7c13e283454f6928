#include "Marovex.h"
#include "ui_Marovex.h"

#include "Converter.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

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
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, QStringLiteral("添加万物"), QString(), QStringLiteral("*.*(*.*)"));

    for (const QString &path : paths) {
        // Appended entries are compared too, so a path chosen twice in one
        // dialog is listed once.
        if (!ui->lstFile->findItems(path, Qt::MatchFixedString | Qt::MatchCaseSensitive).isEmpty())
            continue;
        auto *item = new QTreeWidgetItem;
        item->setText(0, path);
        ui->lstFile->addTopLevelItem(item);
    }
}

void Marovex::onBtnRemoveFileClicked()
{
    qDeleteAll(ui->lstFile->selectedItems());
}

void Marovex::onBtnBrowseClicked()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("保存Char"), QString(), QStringLiteral("C/C++(*.c *.cpp *.cxx)"));
    if (!path.isEmpty())
        ui->edtOutput->setText(path);
}

void Marovex::onBtnStartClicked()
{
    const int count = ui->lstFile->topLevelItemCount();
    if (count == 0) {
        QMessageBox::information(this, QString(), QStringLiteral("请先添加一些文件。"));
        return;
    }
    if (ui->edtOutput->text().isEmpty()) {
        QMessageBox::information(this, QString(), QStringLiteral("请先设置输出文件路径。"));
        return;
    }

    QStringList inputs;
    inputs.reserve(count);
    for (int i = 0; i < count; ++i)
        inputs << ui->lstFile->topLevelItem(i)->text(0);

    const bool converted = convertFiles(inputs, ui->edtOutput->text());
    QMessageBox::information(this, QString(),
                             converted ? QStringLiteral("转换成功。") : QStringLiteral("转换失败。"));
}
