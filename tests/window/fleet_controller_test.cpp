// The fleet dialog's controller driven without any widget: its state, its looks and a
// conversion asked for while it looks.
#include <QSignalSpy>
#include <QtTest>
#include <sstream>

#include "support/temp_dir.h"
#include "window/fleet_controller.h"

using ondrel::FleetController;
using ondrel::FleetExport;
using State = ondrel::FleetController::State;

namespace {

const QString kFleet = QString(ONDREL_FIXTURES) + "/fleet";

QStringList fleet_exports() {
    return {kFleet + "/floor1/AddressBook.csv", kFleet + "/floor2/AddressBook.csv",
            kFleet + "/reception.abk"};
}

}  // namespace

class FleetControllerTest : public QObject {
    Q_OBJECT

private:
    std::ostringstream trace_text, errors;
    ondrel::Trace trace{trace_text};

    bool settled(const FleetController& controller) {
        return !controller.looking() && !controller.converting();
    }

private slots:
    // One state at a time: a look runs once the events that asked for it are through, and the
    // controller is idle again when the figures and the table are known.
    void aLookRunsAfterAChangeAndEndsIdle() {
        FleetController controller(trace, errors);
        QSignalSpy states(&controller, &FleetController::state_changed);
        controller.add(fleet_exports());
        QCOMPARE(controller.state(), State::idle);
        QVERIFY(controller.looking());
        QTRY_VERIFY_WITH_TIMEOUT(settled(controller), 20000);
        QCOMPARE(controller.state(), State::idle);
        QVERIFY(states.count() >= 2);
        for (const FleetExport& e : controller.exports().exports()) {
            QCOMPARE(e.state, FleetExport::State::ready);
        }
        QCOMPARE(controller.table().rowCount(), 13);
    }

    // A conversion asked for before the exports' figures are known waits for them: no export
    // is left out of the merge for not having been looked at yet.
    void aConversionWaitsForTheExportsFigures() {
        const ondrel::testing::TempDir dir;
        FleetController controller(trace, errors);
        controller.add(fleet_exports());
        controller.set_output(QString::fromStdString(dir.file("office.csv")));
        QSignalSpy wanted(&controller, &FleetController::conversion_wanted);
        QVERIFY(controller.wait_for_looks());
        QVERIFY(controller.converting());
        QTRY_COMPARE_WITH_TIMEOUT(wanted.count(), 1, 20000);
        QCOMPARE(controller.exports().ready_rows().size(), std::size_t(3));
        QCOMPARE(controller.state(), State::idle);
        QVERIFY(!controller.wait_for_looks());  // nothing to wait for now
        const ondrel::FleetConversion done = controller.convert();
        QCOMPARE(done.written.size(), 1);
        QVERIFY(done.failures.isEmpty());
        QCOMPARE(ondrel::testing::read_file(dir.file("office.csv")),
                 ondrel::testing::read_file((kFleet + "/expected-normal.csv").toStdString()));
        for (const FleetExport& e : controller.exports().exports()) {
            QCOMPARE(e.state, FleetExport::State::converted);
        }
        QCOMPARE(controller.reports().size(), std::size_t(1));
    }

    // What refuses a conversion or a file, without a widget: the words the dialog's boxes show.
    void theRulesOfWritingAreTheControllers() {
        const ondrel::testing::TempDir dir;
        FleetController controller(trace, errors);
        QCOMPARE(controller.conversion_refusal(""), QString("No export is ready to convert"));
        controller.add(fleet_exports());
        QTRY_VERIFY_WITH_TIMEOUT(settled(controller), 20000);
        controller.set_merging(true);
        QCOMPARE(controller.conversion_refusal("  "),
                 QString("Choose the file of the one import (Output)"));
        QCOMPARE(controller.conversion_refusal("office.csv"), QString());
        controller.set_merging(false);
        const QString file = QString::fromStdString(dir.write("a-file.csv", "x"));
        QCOMPARE(controller.conversion_refusal(file),
                 file + " is no folder; choose the folder of the imports");
        QCOMPARE(controller.conversion_refusal(QString::fromStdString(dir.path().string())),
                 QString());
        const QString listed = fleet_exports().front();
        QCOMPARE(controller.writing_refusal({file, listed}, FleetController::Written::report),
                 listed + " is an export of the list and would be replaced by a report");
        QCOMPARE(controller.writing_refusal({file}, FleetController::Written::import), QString());

        controller.set_merging(true);
        const QString import = QString::fromStdString(dir.file("office.csv"));
        controller.set_output(import);
        QTRY_VERIFY_WITH_TIMEOUT(settled(controller), 20000);
        QCOMPARE(controller.convert().written.size(), 1);
        QCOMPARE(controller.writing_refusal({import}, FleetController::Written::report),
                 import + " is the import just written and would be replaced by a report");
        QCOMPARE(controller.writing_refusal({import}, FleetController::Written::import), QString());
        QCOMPARE(controller.proposed_report("elsewhere"),
                 QString::fromStdString(dir.file("office.report.html")));
    }

    // The bar moves while the one export of a merge is read, not only from one export to the
    // next.
    void theProgressCountsWhatIsRead() {
        const ondrel::testing::TempDir dir;
        std::string rows = "DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company\r\n";
        for (int i = 0; i < 40000; ++i) {
            rows += "Contact " + std::to_string(i) + ",,,+49 30 " + std::to_string(2000000 + i) +
                    ",,Acme\r\n";
        }
        FleetController controller(trace, errors);
        controller.add({QString::fromStdString(dir.write("big.csv", rows))});
        controller.set_output(QString::fromStdString(dir.file("office.csv")));
        QTRY_VERIFY_WITH_TIMEOUT(settled(controller), 20000);
        QSignalSpy progress(&controller, &FleetController::progress);
        QCOMPARE(controller.convert().written.size(), 1);
        bool within_the_export = false;
        for (const QList<QVariant>& told : progress) {
            const int done = told.at(1).toInt(), of = told.at(2).toInt();
            if (done > 0 && done < of) within_the_export = true;
        }
        QVERIFY(within_the_export);
    }

    // Adding lists the files at once, in linear time, each once; their makers come with the
    // look, which keeps the window painting.
    void addingListsFilesAtOnceAndTheLookTellsTheirMakers() {
        const ondrel::testing::TempDir dir;
        QStringList files;
        for (int i = 0; i < 300; ++i) {
            files << QString::fromStdString(
                dir.write("export" + std::to_string(i) + ".csv",
                          "DisplayName,FaxNumber,E-mailAddress\r\nAnna,0301234567,\r\n"));
        }
        files << files.front();
        FleetController controller(trace, errors);
        controller.add(files);
        QCOMPARE(controller.exports().size(), std::size_t(300));
        QCOMPARE(controller.exports()[0].maker, QString());
        QTRY_VERIFY_WITH_TIMEOUT(settled(controller), 20000);
        for (const FleetExport& e : controller.exports().exports()) {
            QCOMPARE(e.maker, QString("Xerox"));
        }
        controller.add({files.front()});
        QCOMPARE(controller.exports().size(), std::size_t(300));
    }

    // A change made while the table's look runs stops it, and the look starts anew.
    void aChangeStopsTheLookInHand() {
        FleetController controller(trace, errors);
        controller.add(fleet_exports());
        QTRY_VERIFY_WITH_TIMEOUT(settled(controller), 20000);
        bool changed_while_looking = false;
        connect(&controller, &FleetController::progress, &controller, [&] {
            if (controller.state() != State::looking || changed_while_looking) return;
            changed_while_looking = true;
            controller.set_output_type("Speed");
        });
        controller.set_book_name("Office");
        QTRY_VERIFY_WITH_TIMEOUT(settled(controller), 20000);
        QVERIFY(changed_while_looking);
        QCOMPARE(controller.choices().output_type, std::string("Speed"));
        QCOMPARE(controller.table().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString("Export"));
        QVERIFY(controller.table().rowCount() > 0);
    }
};

QTEST_GUILESS_MAIN(FleetControllerTest)
#include "fleet_controller_test.moc"
