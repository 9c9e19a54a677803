/*
 * Lays out directories, small text files and symbolic links the way sysfs and /dev present serial
 * ports. An Add call makes the device directory first, then the class/tty entry whose `device`
 * link leads to it, and last the node, which is a plain empty file. Filesystem errors other than
 * those of the file stream are thrown.
 */
#include "FakeSerialTree.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace devtest {

void MakeDirs(const std::string& dir) {
    fs::create_directories(dir);
}

void WriteFile(const std::string& path, const std::string& text) {
    MakeDirs(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

FakeSerialTree::FakeSerialTree() {
    MakeDirs(Sys() + "/class/tty");
    MakeDirs(Dev());
}

void FakeSerialTree::Link(const std::string& target, const std::string& linkPath) {
    MakeDirs(fs::path(linkPath).parent_path());
    // The target is not checked, so a link may dangle. An existing `linkPath` throws, which is why
    // the same port cannot be added twice.
    fs::create_symlink(target, linkPath);
}

void FakeSerialTree::AddUsb(const std::string& tty, const std::string& vid, const std::string& pid,
                            const std::string& maker, const std::string& product,
                            const std::string& serial, const std::string& byIdName) {
    const std::string usb = Sys() + "/devices/pci0000:00/usb1/1-" + tty;
    WriteFile(usb + "/idVendor", vid + "\n");
    WriteFile(usb + "/idProduct", pid + "\n");
    // An empty maker, product or serial leaves its file out altogether.
    if (!maker.empty())
        WriteFile(usb + "/manufacturer", maker + "\n");
    if (!product.empty())
        WriteFile(usb + "/product", product + "\n");
    if (!serial.empty())
        WriteFile(usb + "/serial", serial + "\n");
    // The tty sits two levels below the directory with the ids, so they are found by walking up
    // from the `device` link.
    const std::string port = usb + "/1-2:1.0/" + tty;
    MakeDirs(port);
    MakeDirs(Sys() + "/class/tty/" + tty);
    Link(port, Sys() + "/class/tty/" + tty + "/device");
    WriteFile(Dev() + "/" + tty, "");
    // Relative to the link's own directory: from serial/by-id, "../../ttyUSB0" is ttyUSB0 directly
    // under Dev().
    if (!byIdName.empty())
        Link("../../" + tty, ById(byIdName));
}

void FakeSerialTree::AddOnBoard(const std::string& tty, const std::string& type) {
    // The last character of the name numbers the device, so ttyS1 gets 00:01; the name must not be
    // empty.
    const std::string dev = Sys() + "/devices/pnp0/00:0" + tty.substr(tty.size() - 1);
    MakeDirs(dev);
    MakeDirs(Sys() + "/class/tty/" + tty);
    Link(dev, Sys() + "/class/tty/" + tty + "/device");
    WriteFile(Sys() + "/class/tty/" + tty + "/type", type + "\n");
    WriteFile(Dev() + "/" + tty, "");
}

void FakeSerialTree::AddVirtualTty(const std::string& tty) {
    WriteFile(Sys() + "/class/tty/" + tty + "/dev", "4:1\n");
    WriteFile(Dev() + "/" + tty, "");
}

void FakeSerialTree::RemoveSysEntry(const std::string& tty) {
    // Removes the `device` link but not its target; the node in Dev() stays as well.
    fs::remove_all(Sys() + "/class/tty/" + tty);
}

void FakeSerialTree::RemoveNode(const std::string& tty) {
    fs::remove(Dev() + "/" + tty);
}

void FakeSerialTree::AddDanglingById(const std::string& name, const std::string& missingTty) {
    Link("../../" + missingTty, ById(name));
}

} // namespace devtest
