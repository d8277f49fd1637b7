// SPDX-License-Identifier: MIT
// What the main window offers a newcomer (viewer/first_start.h): the empty
// view's line, and the bar above the view that offers to let it fill the
// window, the W key named on its button. The status bar keeps telling the
// picture's size and file.

#include "ui/main_window.h"

#include "ui/command_frame.h"
#include "ui/picture_view.h"
#include "ui/view_settings.h"
#include "viewer/messages.h"
#include "viewer/window_look.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace strview {

void MainWindow::buildFirstStartHelp()
{
    // Above the viewport: the box keeps its place.
    fillBar_ = new QFrame(centralWidget());
    fillBar_->setObjectName(QStringLiteral("fillBar"));
    fillBar_->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* row = new QHBoxLayout(fillBar_);
    row->setContentsMargins(kFillBarMargins[0], kFillBarMargins[1], kFillBarMargins[2], kFillBarMargins[3]);
    auto* said = new QLabel(qText(fillOfferText()));
    said->setObjectName(QStringLiteral("fillBarText"));
    row->addWidget(said, 1);
    auto* fill = new QPushButton(qText(fillTheWindowChoice()));
    fill->setObjectName(QStringLiteral("fillTheWindow"));
    auto* keep = new QPushButton(qText(keepTheBoxChoice()));
    keep->setObjectName(QStringLiteral("keepTheBox"));
    fill->setToolTip(qText(fillTheWindowHint()));
    for (QPushButton* button : {fill, keep}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        // Space presses a focused button, before Next File takes it.
        button->installEventFilter(this);
        row->addWidget(button);
    }
    connect(fill, &QPushButton::clicked, this, [this] { chooseOnTheFillBar(true); });
    connect(keep, &QPushButton::clicked, this, [this] { chooseOnTheFillBar(false); });
    fillBar_->setGeometry(kFillBarPlace.left, kFillBarPlace.top, kFillBarPlace.width, kFillBarPlace.height);
    fillBar_->hide();

    // Over the empty viewport, until a file is opened; drops and clicks go
    // through to the window.
    emptyViewText_ = new QLabel(qText(emptyViewText()), scrollArea_);
    emptyViewText_->setObjectName(QStringLiteral("emptyViewText"));
    emptyViewText_->setAlignment(Qt::AlignCenter);
    emptyViewText_->setWordWrap(true);
    emptyViewText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // It covers the viewport, whose size is known once it is laid out.
    scrollArea_->viewport()->installEventFilter(this);
}

void MainWindow::chooseOnTheFillBar(bool fill)
{
    fillOffer_.chosen();
    setFillOfferChosenSetting();
    fillBar_->hide();
    fillsWindow_->setChecked(fill);
}

void MainWindow::offerFillingTheWindow()
{
    if (!fillBar_ || !fillsWindow_)
        return;
    const QSize shownSize = view_->picture().isEmpty() ? QSize() : view_->size();
    const QSize frame(2 * scrollArea_->frameWidth(), 2 * scrollArea_->frameWidth());
    const QSize boxSize = QSize(kViewBox.width, kViewBox.height) - frame;
    const QSize windowSize = viewPlace(true).size() - frame;
    fillBar_->setVisible(fillOffer_.shows(fillsWindow_->isChecked(), Size{shownSize.width(), shownSize.height()},
                                          Size{boxSize.width(), boxSize.height()},
                                          Size{windowSize.width(), windowSize.height()}));
}

}  // namespace strview
