// A Qt generic plugin for the Windows package check, never shipped: loaded
// into the packaged trelvane.exe through QT_QPA_GENERIC_PLUGINS, it writes
// what the window shows to the file TRELVANE_PROBE_OUT names, four times a
// second, so the check can read the texts that an X screenshot cannot:
//   window <TAB> title        each visible top-level window
//   focus <TAB> object name   the widget with the keyboard focus
//   dmax <TAB> text           the main window's "Dmax = ..." caption
//   drive <TAB> text          each top-level item of a visible folder tree
// It only reads; the check works the window with real keys.
#include <QApplication>
#include <QGenericPlugin>
#include <QLabel>
#include <QSaveFile>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

namespace {

class Probe : public QObject {
public:
    explicit Probe(QString path) : m_Path(std::move(path))
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Probe::Write);
        timer->start(250);
    }

private:
    void Write()
    {
        QString text;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            text += QStringLiteral("window\t") + top->windowTitle() + QLatin1Char('\n');
            // A dialog is a child of its owner too: each window reports only
            // its own widgets.
            for (QLabel* label : top->findChildren<QLabel*>())
                if (label->window() == top && label->isVisible() &&
                    label->text().startsWith(QStringLiteral("Dmax")))
                    text += QStringLiteral("dmax\t") + label->text() + QLatin1Char('\n');
            for (QTreeWidget* tree : top->findChildren<QTreeWidget*>())
                if (tree->window() == top)
                    for (int i = 0; i < tree->topLevelItemCount(); ++i)
                        text += QStringLiteral("drive\t") + tree->topLevelItem(i)->text(0) +
                                QLatin1Char('\n');
        }
        if (QWidget* focus = QApplication::focusWidget())
            text += QStringLiteral("focus\t") + focus->objectName() + QLatin1Char('\n');
        if (text == m_Last)
            return;
        QSaveFile file(m_Path);
        if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
            m_Last = text;
    }

    QString m_Path;
    QString m_Last;
};

} // namespace

class PackageProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "probe.json")

public:
    QObject* create(const QString&, const QString&) override
    {
        const QString path = qEnvironmentVariable("TRELVANE_PROBE_OUT");
        if (path.isEmpty())
            return nullptr;
        return new Probe(path);
    }
};

#include "PackageProbe.moc"
