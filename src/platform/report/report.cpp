/*
 * Keeps what a report needs before layout: the parsed template, and tables of data, variables and
 * band visibility stored under lower-case names so that case does not matter. Row sources answer
 * by row and column index behind TReportData. A template has to be loaded before Page or Prepare
 * is called. Prepare and DataEmpty each build a new TReportLayout on the report and leave the work
 * to it.
 */
#include "platform/report/report.h"

#include "platform/dataset.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reporttemplate.h"

#include <QFile>
#include <QFileInfo>

EReportError::EReportError(const QString &message) : std::runtime_error(message.toStdString()) {}

TReportData::~TReportData() = default;

bool TReportData::IsDecimal(int) const { return false; }

// ---- a dataset's rows ------------------------------------------------------------------------

TReportDataSet::TReportDataSet(const TDataSet *dataset) : m_ds(dataset) {}

// A dataset that is not active counts as having no rows.
int TReportDataSet::RowCount() const { return m_ds->Active() ? m_ds->RecordCount() : 0; }

int TReportDataSet::FieldIndex(const QString &name) const
{
    const TField *f = m_ds->FindField(name);
    return f ? f->Index() : -1;
}

QVariant TReportDataSet::Value(int row, int field) const { return m_ds->RowValue(row, field); }

bool TReportDataSet::IsDecimal(int field) const { return m_ds->Fields(field).DataType() == TFieldType::ftBCD; }

// ---- rows in memory --------------------------------------------------------------------------

TReportRows::TReportRows(const QStringList &fields) : m_fields(fields) {}

void TReportRows::AddRow(const QVariantList &values) { m_rows.push_back(values); }

int TReportRows::FieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The row must lie below RowCount and the field must not be negative. Where a row was added with
// fewer values than there are columns, the rest read as a null QVariant.
QVariant TReportRows::Value(int row, int field) const
{
    const QVariantList &r = m_rows.at(row);
    return field < r.size() ? r.at(field) : QVariant();
}

// ---- report ----------------------------------------------------------------------------------

TReport::TReport() = default;
TReport::~TReport() = default;

void TReport::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.exists())
        throw EReportError(QStringLiteral("Modelo de relatório não encontrado: \"%1\"").arg(fileName));
    if (!f.open(QIODevice::ReadOnly))
        throw EReportError(QStringLiteral("Modelo de relatório \"%1\" não pode ser lido: %2").arg(fileName, f.errorString()));
    LoadFromXml(f.readAll(), fileName);
}

void TReport::LoadFromXml(const QByteArray &xml, const QString &name)
{
    // If Parse raises, the assignment never happens and the earlier template stays. Data,
    // variables and band settings survive a load, but changes made through Page go with the old
    // template.
    m_tpl = TReportTemplate::Parse(xml, name);
}

QString TReport::FileName() const { return m_tpl ? m_tpl->fileName : QString(); }

TReportPage &TReport::Page()
{
    if (!m_tpl)
        throw EReportError(QStringLiteral("Nenhum modelo de relatório carregado"));
    return m_tpl->page;
}

void TReport::SetData(const QString &name, const TDataSet *dataset)
{
    // The shared pointer owns only the wrapper; the dataset stays the caller's.
    SetData(name, std::make_shared<TReportDataSet>(dataset));
}

void TReport::SetData(const QString &name, std::shared_ptr<const TReportData> data) { m_data.insert(name.toLower(), std::move(data)); }

void TReport::SetVariable(const QString &name, const QString &expression)
{
    // A name lives in one table at a time, so the later of SetVariable and SetValue wins.
    m_values.remove(name.toLower());
    m_expressions.insert(name.toLower(), expression);
}

void TReport::SetValue(const QString &name, const QVariant &value)
{
    m_expressions.remove(name.toLower());
    m_values.insert(name.toLower(), value);
}

void TReport::SetBandVisible(const QString &band, bool visible) { m_bandVisible.insert(band.toLower(), visible); }

namespace {

// Calls itself for the children of a data node, so bands at any depth are found. Absent bands are
// null pointers, which named counts as no match.
bool HasBandIn(const std::vector<TReportNode> &nodes, const QString &name)
{
    const auto named = [&](const std::unique_ptr<TReportBand> &b) { return b && b->name.compare(name, Qt::CaseInsensitive) == 0; };
    for (const TReportNode &n : nodes) {
        if (named(n.band))
            return true;
        if (!n.data)
            continue;
        if (named(n.data->header) || named(n.data->row) || named(n.data->footer) || HasBandIn(n.data->children, name))
            return true;
        for (const TReportGroup &g : n.data->groups)
            if (named(g.header) || named(g.footer))
                return true;
    }
    return false;
}

} // namespace

bool TReport::HasBand(const QString &band) const
{
    if (!m_tpl)
        return false;
    const auto named = [&](const std::unique_ptr<TReportBand> &b) { return b && b->name.compare(band, Qt::CaseInsensitive) == 0; };
    return named(m_tpl->pageHeader) || named(m_tpl->pageFooter) || HasBandIn(m_tpl->body, band);
}

TPreparedReport TReport::Prepare()
{
    if (!m_tpl)
        throw EReportError(QStringLiteral("Nenhum modelo de relatório carregado"));
    TReportLayout layout(*this);
    return layout.Run();
}

bool TReport::DataEmpty() const
{
    // No template counts as no data here, while Prepare raises.
    if (!m_tpl)
        return true;
    // The layout takes a non-const report, hence the cast.
    TReportLayout layout(const_cast<TReport &>(*this));
    return layout.DataEmpty();
}
