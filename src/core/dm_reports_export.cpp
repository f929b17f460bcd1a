// Export of a data grid: an .xlsx workbook (sheet "Lista") or a PDF list through the report engine.
#include "core/dm_reports.h"

#include "platform/dataset.h"
#include "platform/dbgrid.h"
#include "platform/dbgridmodel.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/report/report.h"

#include <QFileInfo>
#include <QHeaderView>
#include <xlsxwriter.h>

namespace {

// Writes the visible columns of a grid to a file the user picks, as a workbook or as a PDF.
// EXPORTRXGRID asks for the path, takes one snapshot with ExportData and hands it to
// GravarPlanilha or GravarPdf. The workbook goes back to the grid's model for typed values, so
// numbers and dates stay usable in formulas, while the PDF prints the snapshot's texts. Both
// writers report failure by throwing EReportError, which EXPORTRXGRID turns into a message.
// Position i has to mean the same column in Titles, Widths, Rows and the list from
// ColunasVisiveis.
struct Coluna {
    int modelo;          // column of the grid's model
    TField *campo;       // null when the column shows no field
    QString formato;     // display format of the column
};

// Walks the header by visual position and maps each one back to its model column, so columns the
// user dragged come out in the order seen on screen.
QVector<Coluna> ColunasVisiveis(TDBGrid *grid)
{
    QVector<Coluna> out;
    const QHeaderView *h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (h->isSectionHidden(c))
            continue;
        // A negative index means the model has no column definition here; the mask stays empty and
        // numbers then get the default cell format.
        const int idx = grid->Model()->ColumnIndex(c);
        const QString formato = idx >= 0 ? grid->Model()->Columns().at(idx).DisplayFormat : QString();
        out.push_back({c, grid->Model()->ColumnField(c), formato});
    }
    return out;
}

// Decides which cells become real numbers in the workbook. A null field or a type not listed gives
// false, and the cell falls through to the date test and then to text.
bool Numero(const TField *f)
{
    if (!f)
        return false;
    switch (f->DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        return true;
    default:
        return false;
    }
}

bool Data(const TField *f) { return f && (f->DataType() == TFieldType::ftDate || f->DataType() == TFieldType::ftDateTime); }

void GravarPlanilha(TDBGrid *grid, const TDBGridExport &dados, const QString &arquivo)
{
    const QVector<Coluna> colunas = ColunasVisiveis(grid);
    const QByteArray nome = QFileInfo(arquivo).absoluteFilePath().toLocal8Bit();
    lxw_workbook *wb = workbook_new(nome.constData());
    if (!wb)
        throw EReportError(QStringLiteral("Não foi possível criar o arquivo \"%1\"").arg(arquivo));
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Lista");
    lxw_format *titulo = workbook_add_format(wb);
    format_set_bold(titulo);
    lxw_format *data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy");
    lxw_format *dataHora = workbook_add_format(wb);
    format_set_num_format(dataHora, "dd/mm/yyyy hh:mm");
    // One format per distinct mask: without this cache every numeric cell would add its own format
    // to the workbook. The workbook owns the formats and frees them on close.
    QHash<QString, lxw_format *> numeros;
    const auto formatoNumero = [&](const QString &mascara) -> lxw_format * {
        if (mascara.isEmpty())
            return nullptr;
        if (!numeros.contains(mascara)) {
            lxw_format *f = workbook_add_format(wb);
            format_set_num_format(f, mascara.toUtf8().constData());
            numeros.insert(mascara, f);
        }
        return numeros.value(mascara);
    };
    for (int i = 0; i < colunas.size(); ++i) {
        worksheet_write_string(ws, 0, lxw_col_t(i), dados.Titles.value(i).toUtf8().constData(), titulo);
        // Workbook widths count characters, so grid widths are divided by 7 with a floor of 8: 140
        // becomes 20, while 35 would give 5 and is raised to 8.
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), qMax(8.0, dados.Widths.value(i) / 7.0), nullptr);
    }
    TDBGridModel *modelo = grid->Model();
    for (int r = 0; r < dados.Rows.size(); ++r) {
        const lxw_row_t linha = lxw_row_t(r + 1);
        for (int i = 0; i < colunas.size(); ++i) {
            const Coluna &c = colunas[i];
            // Row r of the model must be the same record as dados.Rows[r], because typed cells
            // come from the model and text cells from the snapshot.
            const QVariant v = c.campo ? modelo->Value(r, c.campo->FieldName()) : QVariant();
            // A null value leaves the cell blank instead of writing 0 or an empty date. Columns
            // without a field go on to the text branch, since their text exists only in the
            // snapshot.
            if (c.campo && (v.isNull() || !v.isValid()))
                continue;
            if (Numero(c.campo)) {
                // BCD values are parsed from their text into an integer scaled by 10000 and then
                // divided back: "12.3456" becomes 123456 and is written as 12.3456.
                const double n = c.campo->DataType() == TFieldType::ftBCD ? double(TField::Fixed4FromDecimal(v.toString())) / 10000.0 : v.toDouble();
                worksheet_write_number(ws, linha, lxw_col_t(i), n, formatoNumero(c.formato));
            } else if (Data(c.campo)) {
                const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                lxw_datetime x = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                worksheet_write_datetime(ws, linha, lxw_col_t(i), &x, c.campo->DataType() == TFieldType::ftDate ? data : dataHora);
            } else {
                worksheet_write_string(ws, linha, lxw_col_t(i), dados.Rows[r].value(i).toUtf8().constData(), nullptr);
            }
        }
    }
    if (!dados.Footer.isEmpty()) {
        // Row 0 holds the titles, so three data rows fill 1 to 3 and the totals land on row 4.
        const lxw_row_t linha = lxw_row_t(dados.Rows.size() + 1);
        for (int i = 0; i < colunas.size(); ++i) {
            const QVariant v = modelo->FooterValue(colunas[i].modelo);
            if (!v.isValid() || v.isNull())
                continue;
            bool ok = false;
            const double n = v.toString().toDouble(&ok);
            if (ok)
                worksheet_write_number(ws, linha, lxw_col_t(i), n, formatoNumero(colunas[i].formato));
        }
    }
    // The file is written to disk only here, so a full disk or a locked file shows up in this
    // result and not in the write calls above.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR)
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, QString::fromLatin1(lxw_strerror(rc))));
}

// A list on A4 with the grid's titles (in the page header: an empty list still shows them),
// widths (scaled to the page) and alignments.
void GravarPdf(const TDBGridExport &dados, const QString &arquivo, bool paisagem, const QString &titulo)
{
    const int n = int(dados.Titles.size());
    if (n == 0)
        throw EReportError(QStringLiteral("A lista não tem colunas visíveis para exportar"));
    // Usable width in millimetres: 190 in portrait, 277 in landscape.
    const double largura = (paisagem ? 297.0 : 210.0) - 20;
    // Sums with the same floor of 20 used for each column below, so the columns fill the width
    // exactly. Widths 10, 100 and 80 count as 20, 100 and 80, total 200, and in portrait become
    // 19, 95 and 76.
    double total = 0;
    for (int w : dados.Widths)
        total += qMax(20, w);
    QStringList campos;
    // Fields are named by position (c0, c1...), which keeps captions and field names out of the
    // XML; the row texts below refer to the same names.
    for (int i = 0; i < n; ++i)
        campos << QStringLiteral("c%1").arg(i);
    auto linhas = std::make_shared<TReportRows>(campos);
    for (const QStringList &r : dados.Rows) {
        QVariantList v;
        for (int i = 0; i < n; ++i)
            v << r.value(i);
        linhas->AddRow(v);
    }
    const auto alinhamento = [](Qt::Alignment a) {
        return (a & Qt::AlignRight) ? QStringLiteral("right") : (a & Qt::AlignHCenter) ? QStringLiteral("center") : QStringLiteral("left");
    };
    QString cab, linha, rodape;
    double x = 0;
    for (int i = 0; i < n; ++i) {
        const double w = largura * qMax(20, dados.Widths.value(i)) / total;
        const QString pos = QStringLiteral("left=\"%1\" top=\"0\" width=\"%2\" height=\"5\" align=\"%3\"")
                                .arg(x, 0, 'f', 2).arg(w, 0, 'f', 2).arg(alinhamento(dados.Alignments.value(i)));
        // Titles move down to 8, below the report title of height 6, and end at 13, just above the
        // rule at 13.5.
        cab += QStringLiteral("<text %1 bold=\"true\">[t%2]</text>\n").arg(QString(pos).replace(QStringLiteral("top=\"0\""), QStringLiteral("top=\"8\""))).arg(i);
        linha += QStringLiteral("<text %1 stretch=\"true\">[lista.c%2]</text>\n").arg(pos).arg(i);
        if (!dados.Footer.isEmpty())
            rodape += QStringLiteral("<text %1 bold=\"true\">[f%2]</text>\n").arg(pos).arg(i);
        x += w;
    }
    const QString xml = QStringLiteral(
        "<report orientation=\"%1\" size=\"8\">\n"
        "<page-header height=\"15\"><text left=\"0\" top=\"0\" width=\"%2\" height=\"6\" size=\"11\" bold=\"true\">[ptitulo]</text>\n"
        "%3<line x1=\"0\" y1=\"13.5\" x2=\"%2\" y2=\"13.5\"/></page-header>\n"
        "<data name=\"Lista\" dataset=\"lista\">\n"
        "<row height=\"5\">%4</row>\n<footer height=\"6\">%5</footer>\n</data>\n"
        "<page-footer height=\"6\"><text left=\"0\" top=\"1\" width=\"%2\" height=\"5\" align=\"right\">Página [Page] de [TotalPages]</text></page-footer>\n"
        "</report>\n")
                            .arg(paisagem ? QStringLiteral("landscape") : QStringLiteral("portrait"))
                            .arg(largura, 0, 'f', 2)
                            .arg(cab, linha, rodape);
    TReport rep;
    rep.LoadFromXml(xml.toUtf8(), QStringLiteral("Lista"));
    rep.SetData(QStringLiteral("lista"), linhas);
    // Titles and totals go in as values: a bracket in a caption is text, not an expression.
    rep.SetValue(QStringLiteral("ptitulo"), titulo);
    for (int i = 0; i < n; ++i) {
        rep.SetValue(QStringLiteral("t%1").arg(i), dados.Titles[i]);
        rep.SetValue(QStringLiteral("f%1").arg(i), dados.Footer.value(i));
    }
    ExportPdf(rep.Prepare(), arquivo);
}

} // namespace

// Accepts "xls" or "pdf"; another format, a null grid or a cancelled file dialog ends without a
// message. The orientation affects only the PDF.
void Tdm_reports::EXPORTRXGRID(TDBGrid *grid, const QString &formato, bool paisagem)
{
    // The old binary .xls has no maintained writer: the spreadsheet is an .xlsx workbook.
    const bool planilha = formato == QLatin1String("xls");
    if (!grid || (!planilha && formato != QLatin1String("pdf")))
        return;
    const QString extensao = planilha ? QStringLiteral("xlsx") : QStringLiteral("pdf");
    QString arquivo = PerguntarArquivo(extensao, planilha ? QStringLiteral("xlsx|*.xlsx (*.xlsx)") : QStringLiteral("pdf|*.pdf (*.pdf)"));
    if (arquivo.isEmpty())
        return;
    // The test ignores case: "Lista.XLSX" is kept, while "Lista.v2" becomes "Lista.v2.xlsx".
    if (!arquivo.endsWith(QLatin1Char('.') + extensao, Qt::CaseInsensitive))
        arquivo += QLatin1Char('.') + extensao;
    try {
        const TDBGridExport dados = grid->ExportData();
        if (planilha)
            GravarPlanilha(grid, dados, arquivo);
        else
            GravarPdf(dados, arquivo, paisagem, grid->window() ? grid->window()->windowTitle() : QString());
    } catch (const EReportError &e) {
        MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK);
    }
}
