/*
 * Searches stored media device by device. The chosen channel groups become one four-word channel
 * mask per device, and one shared request parameter is re-aimed at each accepted device in turn.
 * Every device asked gets its own file list in the results, keyed by device id, while a refused
 * one only raises a signal.
 */
#include "playback/classic/picture/VMSMediaSearch.h"

#include "playback/classic/picture/PictureRules.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/JXMediaSearch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QUrl>

VMSMediaSearch::VMSMediaSearch(QObject* parent) : QObject(parent) {}

int VMSMediaSearch::Search(int type)
{
    const std::map<uint32_t, PictureRules::MaskWords> masks = PictureRules::BuildMaskTable(m_request.groups);
    // Dropping the old lists first keeps devices of an earlier search out of this one's results.
    m_results.clear();
    int asked = 0;
    for (const auto& entry : masks) {
        RefPtr<IVMSData> record(JXCGetVMSObject(DevicesStatusServices::Server(), VMS_OBJ_DEV, entry.first));
        auto* device = dynamic_cast<IVMSDataDEV*>(record.get());
        if (!device || device->IsIOTDev())
            continue;
        if (device->GetCloud() != 0 && device->GetCloudLoginType() != IVMSDataDEV::kCloudLoginDirect &&
            !device->IsEnabled()) {
            emit SignalNotify(QStringLiteral("%1-[%2]").arg(
                QCoreApplication::translate("VMSMediaSearch", "K0112_CloudDeviceDisabled"),
                device->GetName()));
            continue;
        }
        QString url;
        device->GetDeviceURL(url);
        IJXFSSearchParam& param = m_request.param;
        // All four words are written for every device because the parameter is shared, so a word
        // left out would carry over the previous device's channels.
        param.SetChannelMask(param.GetStreamType(), entry.second[0]);
        param.SetChannelMaskEx128(param.GetStreamType(), entry.second[1]);
        param.SetChannelMaskEx192(param.GetStreamType(), entry.second[2]);
        param.SetChannelMaskEx256(param.GetStreamType(), entry.second[3]);
        auto list = std::make_shared<CJXFileDescList>(1);
        // Stored before the call, so a device whose search fails still has an entry and is
        // counted.
        m_results[entry.first] = list;
        const QByteArray key = device->GetAccessKey().toUtf8();
        const int ret =
            JXMediaSearch(url.toUtf8().constData(), &param, list.get(), 0, key.constData(), key.constData());
        // the address goes to the log without its user and password
        qDebug() << "VMSMediaSearch::Search"
                 << "ret=" << ret << ",type= " << type << ",url=" << QUrl(url).toString(QUrl::RemoveUserInfo);
        ++asked;
    }
    return asked;
}
