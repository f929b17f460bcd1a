#pragma once
// The NFC-e of a received sale, as the sale receipt asks for it. The fiscal data module
// implements it; a program without it reports that the NFC-e is not available.
#include <QString>

class TEmissaoNFCe {
public:
    virtual ~TEmissaoNFCe() = default;
    // Issues, stores and (when asked) prints the NFC-e of the sale; the outcome is recorded in the
    // sale row. An error it lets through reaches the caller with the sale already written.
    virtual bool GERARXMLENVIARNOTA(int PIDMOVIMENTO, const QString &CPFCNPJ, bool IMPRESSAO, bool IMPRESSAOVIEW,
                                    bool CONTIGENCIA, const QString &MOTIVOCONTIG) = 0;
};
