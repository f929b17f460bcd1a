#pragma once
// Preview window of a prepared report: page navigation, zoom, print, export to PDF and HTML.
#include "platform/report/report.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;

class TReportPreview : public QDialog {
public:
    explicit TReportPreview(const TPreparedReport &report, QWidget *parent = nullptr);
    int CurrentPage() const { return m_page; }
    const TPreparedReport &Report() const { return m_report; }
    void ShowPage(int page);
    void SetZoom(int percent);

private:
    void Print();
    void Export(const QString &kind);

    TPreparedReport m_report;
    int m_page = 0;
    int m_percent = 100;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_image = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_zoom = nullptr;
};
