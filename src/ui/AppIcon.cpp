#include "ui/AppIcon.h"

// Resources of a static library are not registered until named once.
static void RegisterResources()
{
    Q_INIT_RESOURCE(trelvane);
}

QIcon AppIcon()
{
    static const bool registered = (RegisterResources(), true);
    (void)registered;
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/trelvane-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/trelvane-64.png"), QSize(64, 64));
    icon.addFile(QStringLiteral(":/icons/trelvane-256.png"), QSize(256, 256));
    return icon;
}
