/*
 * Shows a prepared report one page at a time in a dialog, with buttons for moving, zooming,
 * printing and exporting. The current page and zoom percentage are the state behind the picture:
 * navigation and zoom both end in ShowPage, which renders the page afresh as an image. Printing
 * and export ignore that image and pass the whole report to the functions declared with the
 * report. ShowPreview is the modal entry point.
 */
#include "platform/report/reportpreview.h"

#include "platform/messageservice.h"
#include "platform/modalrunner.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

TReportPreview::TReportPreview(const TPreparedReport &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("Visualização: ") + report.name);
    resize(900, 700);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // The slot parameter is generic, so each call can pass its own lambda. Using this as the
    // connection context ends the connection together with the dialog.
    const auto button = [&](const char *name, const QString &text, auto slot) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("btPrimeira", QStringLiteral("|<"), [this] { ShowPage(0); });
    button("btAnterior", QStringLiteral("<"), [this] { ShowPage(m_page - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lbPagina"));
    bar->addWidget(m_pageLabel);
    button("btProxima", QStringLiteral(">"), [this] { ShowPage(m_page + 1); });
    button("btUltima", QStringLiteral(">|"), [this] { ShowPage(int(m_report.pages.size()) - 1); });
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z);
    // Index 2 is 100%, matching the initial m_percent. It is selected before the signal is
    // connected, because SetZoom would otherwise reach ShowPage while m_image and m_scroll are
    // still null.
    m_zoom->setCurrentIndex(2);
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { SetZoom(m_zoom->currentData().toInt()); });
    bar->addWidget(m_zoom);
    bar->addStretch();
    button("btImprimir", QStringLiteral("Imprimir"), [this] { Print(); });
    button("btPDF", QStringLiteral("Exportar PDF"), [this] { Export(QStringLiteral("pdf")); });
    button("btHTML", QStringLiteral("Exportar HTML"), [this] { Export(QStringLiteral("html")); });
    button("btFechar", QStringLiteral("Fechar"), [this] { reject(); });
    layout->addLayout(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("imgPagina"));
    // The scroll area takes ownership of the label. It does not resize its widget by default, so
    // ShowPage has to size the label itself.
    m_scroll->setWidget(m_image);
    layout->addWidget(m_scroll);
    ShowPage(0);
}

// The limits of 10 and 400 are wider than the list in the combo box and apply to callers that set
// the zoom directly.
void TReportPreview::SetZoom(int percent)
{
    m_percent = qBound(10, percent, 400);
    ShowPage(m_page);
}

void TReportPreview::ShowPage(int page)
{
    if (m_report.pages.isEmpty())
        return;
    // Clamping lets the buttons pass m_page - 1 or m_page + 1 unchecked: on the last of 5 pages,
    // Next asks for index 5 and gets 4 again.
    m_page = qBound(0, page, int(m_report.pages.size()) - 1);
    // 100% means 96 dots per inch, so 150% renders at 144 and text is redrawn at that size, not
    // stretched.
    const QImage img = RenderPage(m_report, m_page, 96.0 * m_percent / 100.0);
    m_image->setPixmap(QPixmap::fromImage(img));
    m_image->resize(img.size());
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(m_report.pages.size()));
    m_scroll->verticalScrollBar()->setValue(0);
}

void TReportPreview::Print()
{
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    try {
        // The local printer only carries the choices out of the dialog; PrintReport receives the
        // name and copy count and opens a printer of its own.
        PrintReport(m_report, printer.printerName(), printer.copyCount());
    } catch (const EReportError &e) {
        ShowMessage(e.Message());
    }
}

void TReportPreview::Export(const QString &kind)
{
    const QString filter = kind == QLatin1String("pdf") ? QStringLiteral("pdf|*.pdf (*.pdf)") : QStringLiteral("html (*.html)");
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"), m_report.name + QLatin1Char('.') + kind, filter);
    if (file.isEmpty())
        return;
    // A name typed without the extension gets it here; the test ignores case, so "A.PDF" stays as
    // it is.
    if (!file.endsWith(QLatin1Char('.') + kind, Qt::CaseInsensitive))
        file += QLatin1Char('.') + kind;
    try {
        if (kind == QLatin1String("pdf"))
            ExportPdf(m_report, file);
        else
            ExportHtml(m_report, file);
    } catch (const EReportError &e) {
        ShowMessage(e.Message());
    }
}

// The dialog copies the report and lives on the stack, so nothing may keep a pointer to it after
// this returns.
void ShowPreview(const TPreparedReport &report, QWidget *parent)
{
    TReportPreview preview(report, parent);
    TModalRunner::ShowModal(&preview);
}
