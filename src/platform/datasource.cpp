/*
 * Relays a dataset's events to the attached links, then to the callbacks and Qt signals. Setting a
 * dataset registers the source with it, and news comes back through Notify() and
 * DataSetDestroyed(). The source holds plain pointers to the dataset and the links, so each side
 * has to be told when the other goes away. State() and Edit() work on the dataset's own state,
 * except that a disabled source reports itself inactive.
 */
#include "platform/datasource.h"

#include "platform/datalink.h"

TDataSource::TDataSource(QObject *parent) : QObject(parent) {}

TDataSource::~TDataSource()
{
    // Unregisters before anything else, so the dataset is not left with a pointer to a destroyed
    // source; the loop below does the same for the links.
    if (m_dataSet)
        m_dataSet->RemoveDataSource(this);
    const auto links = m_links;
    for (TDataLink *l : links)
        l->m_source = nullptr;
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->RemoveDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->AddDataSource(this);
    Notify(TDataEvent::deActiveChange, nullptr);
}

void TDataSource::SetEnabled(bool on)
{
    m_enabled = on;
    // deActiveChange is the one event Notify() lets through while disabled, so views hear of the
    // switch-off and then read dsInactive from State().
    Notify(TDataEvent::deActiveChange, nullptr);
}

TDataSetState TDataSource::State() const
{
    return m_dataSet && m_enabled ? m_dataSet->State() : TDataSetState::dsInactive;
}

bool TDataSource::Edit()
{
    if (!m_dataSet || !m_dataSet->Active())
        return false;
    if (!m_dataSet->Editing() && m_autoEdit && m_dataSet->State() == TDataSetState::dsBrowse)
        m_dataSet->Edit();
    return m_dataSet->Editing();
}

void TDataSource::AddLink(TDataLink *link)
{
    if (!m_links.contains(link))
        m_links.append(link);
}

void TDataSource::RemoveLink(TDataLink *link) { m_links.removeAll(link); }

void TDataSource::DataSetDestroyed(TDataSet *dataSet)
{
    if (m_dataSet != dataSet)
        return;
    m_dataSet = nullptr;
    Notify(TDataEvent::deActiveChange, nullptr);
}

void TDataSource::Notify(TDataEvent event, TField *field)
{
    if (!m_enabled && event != TDataEvent::deActiveChange)
        return;
    const auto links = m_links; // a link may detach while being notified
    for (TDataLink *l : links) {
        // A link removed by an earlier one in this round is still in the copy and may already be
        // deleted, so the live list is asked before the pointer is used.
        if (!m_links.contains(l))
            continue;
        switch (event) {
        case TDataEvent::deActiveChange:
            l->ActiveChanged();
            break;
        case TDataEvent::deDataSetChange:
            l->DataSetChanged();
            break;
        case TDataEvent::deDataSetScroll:
            l->DataSetScrolled();
            break;
        case TDataEvent::deRecordChange:
            l->RecordChanged(field);
            break;
        case TDataEvent::deUpdateState:
            l->EditingChanged();
            break;
        case TDataEvent::deUpdateRecord:
            l->UpdateRecord();
            break;
        }
    }
    auto dadosMudaram = [this](TField *f) {
        if (OnDataChange)
            OnDataChange(*this, f);
        emit dataChanged(f);
    };
    switch (event) {
    case TDataEvent::deActiveChange:
        emit activeChanged();
        dadosMudaram(nullptr);
        break;
    case TDataEvent::deDataSetChange:
        dadosMudaram(nullptr);
        break;
    case TDataEvent::deDataSetScroll:
        emit scrolled();
        dadosMudaram(nullptr);
        break;
    case TDataEvent::deRecordChange:
        dadosMudaram(field);
        break;
    case TDataEvent::deUpdateState:
        if (OnStateChange)
            OnStateChange(*this);
        emit stateChanged();
        break;
    case TDataEvent::deUpdateRecord:
        break;
    }
}
