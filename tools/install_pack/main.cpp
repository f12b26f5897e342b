// Packs the workstation for the installer: install.zip holds the program, the
// icons its shortcuts show, the communication check's script, the pictures the
// windows read from the data folder and the program files a user may make his own
// (marked, so that no installation lays one over the user's), and Setup.ini beside
// the installer names the version. update.zip, which the installer's version update
// unpacks, holds the same: over an installed folder the marks keep the user's files.
//   kvt-install-pack <install.zip> <update.zip> <Setup.ini> <version> <Kvt5 program>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "database/data_pictures.h"
#include "installer/pictures.h"
#include "platform/sys/save_file.h"
#include "platform/sys/temp_files.h"
#include "platform/sys/zip_write.h"
#include "tools/fixtures/trend_pictures.h"
#include "tools/program_files/program_files.h"
#include "update/check_com_script.h"

namespace {

std::string Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kvt;
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: kvt-install-pack <install.zip> <update.zip> <Setup.ini> <version> <Kvt5 program>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string installZip = argv[1], updateZip = argv[2], setupIni = argv[3], version = argv[4],
                      program = argv[5];

    const auto programBytes = ReadWholeFile(program);
    if (!programBytes) {
        std::fprintf(stderr, "kvt-install-pack: cannot read %s\n", program.c_str());
        return 1;
    }
    ZipInput kvt5{"Kvt5", *programBytes, 0, false};
    kvt5.executable = true;
    std::vector<ZipInput> entries = {
        kvt5,
        {"velcarta5.png", Png(WorkstationIcon(64)), 0, false},
        {"sc.png", Png(MessagesIcon(64)), 0, false},
        {kCheckComScriptFile, CheckComScript(), 0, false},
    };
    for (const char* name : kDataFolderPictures) {
        const auto picture = fixtures::DataFolderPicture(name);
        if (!picture) {
            std::fprintf(stderr, "kvt-install-pack: no picture is drawn for %s\n", name);
            return 1;
        }
        entries.push_back({name, *picture, 0, false});
    }
    // The program files, written by their writers into a folder of their own in the
    // temp folder (TMPDIR), which goes once they are read.
    std::error_code noTemp;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
    const std::string stage = noTemp ? std::string() : CreateTempFolder((temp / "kvt-install-pack").string());
    if (stage.empty()) {
        const std::string why = noTemp ? noTemp.message() : std::strerror(errno);
        std::fprintf(stderr, "kvt-install-pack: cannot make a folder for the program files in the temp folder: %s\n",
                     why.c_str());
        return 1;
    }
    Status packed = WriteProgramFiles(stage);
    for (const std::string& name : ProgramFileNames()) {
        const auto bytes = packed ? ReadWholeFile(stage + "/" + name) : std::nullopt;
        if (!bytes) {
            if (packed) packed = Error{"cannot read the program file " + name};
            break;
        }
        ZipInput file{name, *bytes, 0, false};
        file.keepExisting = true;
        entries.push_back(std::move(file));
    }
    std::error_code ignored;
    std::filesystem::remove_all(stage, ignored);
    if (!packed) {
        std::fprintf(stderr, "kvt-install-pack: %s\n", packed.error().c_str());
        return 1;
    }
    const auto zip = BuildZip(entries);
    if (!zip) {
        std::fprintf(stderr, "kvt-install-pack: %s\n", zip.error().c_str());
        return 1;
    }
    for (const std::string& zipFile : {installZip, updateZip}) {
        if (const Status s = WriteFileAtomic(zipFile, *zip); !s) {
            std::fprintf(stderr, "kvt-install-pack: %s\n", s.error().c_str());
            return 1;
        }
    }
    if (const Status s = WriteFileAtomic(setupIni, "[Install]\r\nversion=" + version + "\r\n"); !s) {
        std::fprintf(stderr, "kvt-install-pack: %s\n", s.error().c_str());
        return 1;
    }
    return 0;
}
