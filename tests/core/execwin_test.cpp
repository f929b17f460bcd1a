/*
 * Checks that EXECWIN returns false and shows one message with the path when the file is absent,
 * and that it starts an executable script and returns true silently.
 */
#include "core/funcoes.h"
#include "support/scriptedanswerer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

TEST(ExecWin, MissingFileIsReportedAndAProgramIsStarted)
{
    TScriptedAnswerer answerer;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString falta = dir.filePath(QStringLiteral("BackupQuenzaPDV"));
    EXPECT_FALSE(EXECWIN(falta, SW_SHOWNORMAL));
    EXPECT_EQ(answerer.Shown(), QStringList{QStringLiteral("Não foi possível locallizar o arquivo: \n") + falta});

    // A companion program: a script that leaves a mark where it was started.
    const QString marca = dir.filePath(QStringLiteral("iniciado"));
    const QString prog = dir.filePath(QStringLiteral("companheiro.sh"));
    QFile f(prog);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The mark goes to the script's working directory, so it is found only if EXECWIN starts the
    // program in the program's own folder.
    f.write("#!/bin/sh\ntouch \"$(pwd)/iniciado\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(EXECWIN(prog, SW_SHOWNORMAL));
    // The script runs as a separate process and may finish after EXECWIN returns.
    QDeadlineTimer prazo(5000);
    while (!QFileInfo::exists(marca) && !prazo.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(marca));
    EXPECT_EQ(answerer.Shown().size(), 1);
}
