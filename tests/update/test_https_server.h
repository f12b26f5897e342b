/*
 * Builds a P-256 key and a self-signed certificate in memory, writes only the certificate out as
 * PEM, and runs a TLS server with the pair on a thread of its own. The constructor does this in a
 * fixed order: certificate, server, handler, port, thread. The destructor stops the server and
 * joins the thread before it frees the key and certificate. The request count is shared between
 * the handler and the test, so it is atomic.
 */
#pragma once
// An https server for download tests: cpp-httplib on 127.0.0.1, any free port,
// over a certificate for 127.0.0.1 that the test makes itself. A client trusts it
// through the PEM file caFile(); "ok.txt" answers "secure body", and any other
// path is sent on to the URL of its "to" query.
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace kvt::test {

class TestHttpsServer {
public:
    // The certificate's PEM file is written into folder (ending with "/").
    explicit TestHttpsServer(const std::string& folder) : caFile_(folder + "test-ca.pem") {
        MakeCertificate();
        server_ = std::make_unique<httplib::SSLServer>(cert_, key_);
        if (!server_->is_valid()) throw std::runtime_error("the https test server has no valid certificate");
        server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests_;
            // The slash makes the whole last component count: "/a/ok.txt" matches, "/book.txt"
            // does not.
            if (req.path.ends_with("/ok.txt")) {
                res.set_content("secure body", "text/plain");
            } else {
                res.set_redirect(req.get_param_value("to"));
            }
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Waits up to 5000 steps of 1 ms for the listening thread to come up.
        for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~TestHttpsServer() {
        // Stopping makes listen_after_bind() return, without which the join would not end.
        server_->stop();
        thread_.join();
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }

    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + "/" + path; }
    const std::string& caFile() const { return caFile_; }
    long requests() const { return requests_.load(); }

private:
    void AddExtension(int nid, const char* value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // The certificate is both issuer and subject here, as it signs itself.
        X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext) throw std::runtime_error("cannot make a certificate extension");
        // X509_add_ext stores a copy, at the end for -1, so ext is still freed here.
        X509_add_ext(cert_, ext, -1);
        X509_EXTENSION_free(ext);
    }

    // A self-signed certificate for 127.0.0.1, its own authority.
    void MakeCertificate() {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        if (!key_ || !cert_) throw std::runtime_error("cannot make a test key");
        // Versions count from zero: 2 means X.509 v3, which extensions need.
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // Valid from an hour ago until a day from now, so a slightly slow clock still accepts it.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 24 * 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert_, name);
        AddExtension(NID_basic_constraints, "critical,CA:TRUE");
        // Clients match an IP address against this entry, not against the CN.
        AddExtension(NID_subject_alt_name, "IP:127.0.0.1");
        // The signature covers all the fields above, so it has to come last.
        if (X509_sign(cert_, key_, EVP_sha256()) == 0) throw std::runtime_error("cannot sign the test certificate");
        BIO* file = BIO_new_file(caFile_.c_str(), "w");
        if (!file || PEM_write_bio_X509(file, cert_) != 1) {
            BIO_free(file);
            throw std::runtime_error("cannot write " + caFile_);
        }
        BIO_free(file);
    }

    std::string caFile_;
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<long> requests_{0};
};

}  // namespace kvt::test
