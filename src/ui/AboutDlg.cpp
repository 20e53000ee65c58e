/*
 * Builds the About box at a fixed size in dialog units and shows a short text in a read-only area.
 * The constructor creates the controls as children of the dialog, so Qt deletes them with it. The
 * text travels from the constant to m_Acknowledgements and then, through DoDataExchange, into the
 * box.
 */
#include "ui/AboutDlg.h"

#include "Version.h"
#include "ui/AppIcon.h"
#include "ui/DialogUnits.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const char* const ABOUT_CAPTION = "About Trelvane";

// Five short lines, so the box shows them whole without scrolling.
const char* const ACKNOWLEDGEMENTS = "Estimates the air a bat detector listens to.\n"
                                     "Air absorption follows ISO 9613-1.\n"
                                     "Built with the Qt toolkit (LGPL).\n"
                                     "Thanks to the surveyors who tried its numbers.\n"
                                     "Report a wrong number as you would a fault.";

} // namespace

QString CAboutDlg::VersionText()
{
    return QStringLiteral("Trelvane Version %1").arg(QString::fromLatin1(TRELVANE_VERSION));
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QString::fromLatin1(ABOUT_CAPTION));
    // The main window's font, which fits the layout's widths.
    if (parent) {
        setFont(parent->font());
    } else {
        // With no parent to take a font from, the dialog's default font is kept and set to 8
        // points.
        QFont small = font();
        small.setPointSize(8);
        setFont(small);
    }

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(AppIcon().pixmap(32, 32));
    icon->setGeometry(DialogUnitRect(11, 17, 21, 20));

    auto* version = new QLabel(VersionText(), this);
    version->setObjectName(QStringLiteral("version"));
    version->setGeometry(DialogUnitRect(40, 10, 119, 8));

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setGeometry(DialogUnitRect(178, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    m_Box = new QPlainTextEdit(this);
    m_Box->setObjectName(QStringLiteral("edit1029"));
    m_Box->setGeometry(DialogUnitRect(23, 47, 192, 51));
    m_Box->setReadOnly(true);
    m_Box->setAccessibleName(tr("Acknowledgements"));

    // 235 by 113 units become 352 by 183 pixels, since the integer divisions round down.
    const QRect all = DialogUnitRect(0, 0, 235, 113);
    setFixedSize(all.size());

    // The field must be filled before the exchange, which copies it into the box; in the other
    // order the box would open empty.
    m_Acknowledgements = ACKNOWLEDGEMENTS;
    DoDataExchange(false);
    ok->setFocus();
}

// With save true the box's text goes into the field, otherwise the field goes into the box. The
// std::string holds UTF-8 in both directions.
void CAboutDlg::DoDataExchange(bool save)
{
    if (save)
        m_Acknowledgements = m_Box->toPlainText().toStdString();
    else
        m_Box->setPlainText(QString::fromStdString(m_Acknowledgements));
}
