// SPDX-License-Identifier: MIT
#include "ui/view_settings.h"

#include <QSettings>

#include <memory>

namespace strview {

namespace {

// Reads and writes the few choices kept between runs, each under its own key in one INI file.
// Every getter and setter opens a QSettings of its own and lets it go at the end of the statement,
// when its destructor writes out what changed. So a value set by one call is found by the next,
// with no object shared between them.
const char* const kViewFillsWindow = "view/fillsWindow";
const char* const kFillOfferChosen = "view/fillOfferChosen";
const char* const kImageEditor = "edit/imageEditor";

// An INI file by name, whatever the application object is called (the tests
// run as another program).
std::unique_ptr<QSettings> openSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("strview"),
                                       QStringLiteral("strview"));
}

}  // namespace

bool viewFillsWindowSetting()
{
    return openSettings()->value(QLatin1String(kViewFillsWindow), false).toBool();
}

void setViewFillsWindowSetting(bool fills)
{
    openSettings()->setValue(QLatin1String(kViewFillsWindow), fills);
}

}  // namespace strview

namespace strview {

bool fillOfferChosenSetting()
{
    // The second argument is what an absent key reads as, so a first run gets false here.
    return openSettings()->value(QLatin1String(kFillOfferChosen), false).toBool();
}

void setFillOfferChosenSetting()
{
    // Takes no value because the choice is only ever recorded; nothing here sets it back to false.
    openSettings()->setValue(QLatin1String(kFillOfferChosen), true);
}

}  // namespace strview

namespace strview {

QString imageEditorSetting()
{
    return openSettings()->value(QLatin1String(kImageEditor), QString()).toString();
}

void setImageEditorSetting(const QString& commandLine)
{
    openSettings()->setValue(QLatin1String(kImageEditor), commandLine);
}

}  // namespace strview
