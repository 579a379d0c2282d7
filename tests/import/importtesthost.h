#ifndef IMPORTTESTHOST_H
#define IMPORTTESTHOST_H

#include "rimporthost.h"

#include <QString>

// The application window as an importer sees it, with folders and settings
// file chosen by the test; the dialogs answer as set.
class ImportTestHost : public RImportHost
{
public:
    QString sessionDir() const override { return session; }
    QString settingsFilePath() const override { return settings; }
    QString userFolder() const override { return user; }
    QString installationFolder() const override { return installation; }
    RProgress *progress() const override { return nullptr; }
    void setVariableIdentificationTitle(const QString &title) override { identificationTitle = title; }
    bool selectNetCdfEmulation(const QString &, const QStringList &, QString &) override
    {
        ++dialogs;
        return false;
    }
    bool runNetCdfEmulationWizard(RCollection *, RImporter *) override
    {
        ++dialogs;
        return false;
    }
    bool hasNetCdfEmulationWizard() const override { return hasWizard; }

    QString session;
    QString settings;
    QString user;
    QString installation;
    QString identificationTitle;
    int dialogs = 0;
    bool hasWizard = true;
};

#endif
