#pragma once

#include <QMainWindow>

namespace Ui {
class MarovexClass;
}

class BackgroundConversion;
class QProgressDialog;

// The one main window: the input list, the output field and the four
// commands. The widgets hold the list and the output path. A conversion runs
// off the window's thread; while it runs, Start and the list commands are
// disabled, and a progress dialog with Cancel appears when it takes long.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void addFiles(const QStringList &paths);
    void setRunning(bool running);
    void showProgress();
    void conversionReplacing();
    void conversionFinished(bool converted, bool cancelled, const QString &reason);

    Ui::MarovexClass *ui;
    BackgroundConversion *m_conversion;
    QProgressDialog *m_progress = nullptr;
    bool m_closing = false;
};
