/*
 * Holds two plain values for downloads, which callers set directly and Assign copies.
 */
#pragma once
// Settings of the distribution downloads.
#include <QString>

class TDownloadConf {
public:
    QString PathDownload;
    bool SepararPorNome = false;

    void Assign(const TDownloadConf &source)
    {
        PathDownload = source.PathDownload;
        SepararPorNome = source.SepararPorNome;
    }
};
