#pragma once
// What the settings need of the component that owns them: the signing and transport facade their
// setters keep in step, and the model prefix the folder scheme names. The settings see no more of
// the component than this.
#include <QString>

class TDFeSSL;

class TDonoConfiguracoes {
public:
    virtual TDFeSSL &SSL() = 0;
    virtual QString GETNOMEMODELODFE() = 0;

protected:
    ~TDonoConfiguracoes() = default;
};
